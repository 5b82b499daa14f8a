# The study layer and the command orvalen-dados: merges a study's records and trial tables into
# tables, a workbook (libxlsxwriter) and a report drawn with libharu. No window.
find_package(Qt6 REQUIRED COMPONENTS Core Gui)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
# libharu ships no pkg-config file on Debian.
find_path(HPDF_INCLUDE_DIR hpdf.h REQUIRED)
find_library(HPDF_LIBRARY hpdf REQUIRED)
add_library(orvalen_hpdf INTERFACE)
target_include_directories(orvalen_hpdf INTERFACE ${HPDF_INCLUDE_DIR})
target_link_libraries(orvalen_hpdf INTERFACE ${HPDF_LIBRARY})

orvalen_layer(orvalen_study study)
find_package(Threads REQUIRED)
target_link_libraries(orvalen_study PUBLIC orvalen_session Qt6::Core PkgConfig::XLSXWRITER
    orvalen_hpdf Threads::Threads)
orvalen_layer_alone(orvalen_study)

add_executable(orvalen-dados app/dados.cpp)
# Qt's application object of the command itself, not of the study layer.
target_link_libraries(orvalen-dados PRIVATE orvalen_study Qt6::Gui)
target_compile_definitions(orvalen-dados PRIVATE ORVALEN_VERSION="${PROJECT_VERSION}")

# The tests run the command itself, read its tables back with Python and its report with
# pdftotext and pdffonts (poppler-utils).
find_program(ORVALEN_PDFTOTEXT pdftotext REQUIRED)
find_program(ORVALEN_PDFFONTS pdffonts REQUIRED)
file(GLOB STUDY_TEST_SOURCES CONFIGURE_DEPENDS tests/study/*.cpp)
add_executable(orvalen_study_tests ${STUDY_TEST_SOURCES})
target_link_libraries(orvalen_study_tests PRIVATE orvalen_study orvalen_testsupport GTest::gtest)
target_include_directories(orvalen_study_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(orvalen_study_tests PRIVATE
    ORVALEN_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    ORVALEN_PYTHON="${ORVALEN_PYTHON3}"
    ORVALEN_PDFTOTEXT="${ORVALEN_PDFTOTEXT}"
    ORVALEN_PDFFONTS="${ORVALEN_PDFFONTS}"
    ORVALEN_DADOS="$<TARGET_FILE:orvalen-dados>"
    ORVALEN_USER_GUIDE="${CMAKE_SOURCE_DIR}/docs/USER.md")
add_dependencies(orvalen_study_tests orvalen-dados)
gtest_discover_tests(orvalen_study_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The merge of a large study, timed (see bench/study/MergeBench.cpp).
if(ORVALEN_BENCH)
    add_executable(orvalen_merge_bench bench/study/MergeBench.cpp)
    target_link_libraries(orvalen_merge_bench PRIVATE orvalen_study)
    target_compile_definitions(orvalen_merge_bench PRIVATE
        ORVALEN_PYTHON="${ORVALEN_PYTHON3}"
        ORVALEN_BENCH_DIR="${CMAKE_SOURCE_DIR}/bench/study")
endif()

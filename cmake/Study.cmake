# The study layer and the command orvalen-dados: merges a study's records and trial tables into
# tables, a workbook (libxlsxwriter) and a report drawn with libharu. No window, no Qt.

# On Windows: libxlsxwriter and libharu built for Windows by scripts/build-windows.sh, with zlib,
# all linked in; the content hash from the system's BCrypt.
if(WIN32)
    find_path(XLSXWRITER_INCLUDE_DIR xlsxwriter.h REQUIRED)
    find_library(XLSXWRITER_LIBRARY NAMES libxlsxwriter.a xlsxwriter REQUIRED)
    find_path(HPDF_INCLUDE_DIR hpdf.h REQUIRED)
    find_library(HPDF_LIBRARY NAMES libhpdfs.a hpdfs REQUIRED)
    set(ZLIB_USE_STATIC_LIBS ON)
    find_package(ZLIB REQUIRED)
    orvalen_layer(orvalen_study study)
    target_include_directories(orvalen_study PUBLIC ${XLSXWRITER_INCLUDE_DIR} ${HPDF_INCLUDE_DIR})
    target_link_libraries(orvalen_study PUBLIC orvalen_session ${XLSXWRITER_LIBRARY}
        ${HPDF_LIBRARY} ZLIB::ZLIB bcrypt)
    target_compile_definitions(orvalen_study PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
    orvalen_layer_alone(orvalen_study)

    add_executable(orvalen-dados app/dados.cpp app/DadosMachine_win.cpp)
    target_link_libraries(orvalen-dados PRIVATE orvalen_study orvalen_win32 shell32)
    target_compile_definitions(orvalen-dados PRIVATE ORVALEN_VERSION="${PROJECT_VERSION}")
    orvalen_windows_resources(orvalen-dados orvalen-dados
        "Orvalen – junta os registros de um estudo em tabelas, planilha e relatório")
    return()
endif()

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
target_link_libraries(orvalen_study PUBLIC orvalen_session PkgConfig::XLSXWRITER orvalen_hpdf
    Threads::Threads)
# The records' content hash: nettle here, the system's BCrypt on Windows.
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
target_link_libraries(orvalen_study PRIVATE PkgConfig::NETTLE)
orvalen_layer_alone(orvalen_study)

# What the command takes from the system is one file per system (app/DadosMachine_*.cpp).
add_executable(orvalen-dados app/dados.cpp app/DadosMachine_posix.cpp)
target_link_libraries(orvalen-dados PRIVATE orvalen_study)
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
# In the C locale and in the labs' (the C library's numbers back in C, as in the command).
orvalen_discover_tests(orvalen_study_tests LOCALES C.UTF-8 pt_BR.UTF-8
    ENVIRONMENT QT_QPA_PLATFORM=offscreen)

# The merge of a large study, timed (see bench/study/MergeBench.cpp).
if(ORVALEN_BENCH)
    add_executable(orvalen_merge_bench bench/study/MergeBench.cpp)
    target_link_libraries(orvalen_merge_bench PRIVATE orvalen_study)
    target_compile_definitions(orvalen_merge_bench PRIVATE
        ORVALEN_PYTHON="${ORVALEN_PYTHON3}"
        ORVALEN_BENCH_DIR="${CMAKE_SOURCE_DIR}/bench/study")
endif()

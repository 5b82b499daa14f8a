# The layers of the program: each a static library of one or more source folders.
#
# orvalen_layer(<target> <folder>...)  the library of those folders' sources; on this platform
#                                       <name>_posix.cpp or <name>_win.cpp is left out, as fits.
# orvalen_this_platform(<list>)        leaves out of the list the other platform's files.
# orvalen_layer_alone(<target>...)     for each layer, a program that links the whole layer and
#                                       only what it names below itself, so that a call into a
#                                       higher layer fails to link.
# Which folder may include from which is written once, in cmake/CheckLayers.cmake; every build
# runs that check before it compiles a layer.

file(GLOB_RECURSE ORVALEN_LAYER_FILES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/platform/*.h ${CMAKE_SOURCE_DIR}/platform/*.cpp
    ${CMAKE_SOURCE_DIR}/session/*.h ${CMAKE_SOURCE_DIR}/session/*.cpp
    ${CMAKE_SOURCE_DIR}/form/*.h ${CMAKE_SOURCE_DIR}/form/*.cpp
    ${CMAKE_SOURCE_DIR}/qt/*.h ${CMAKE_SOURCE_DIR}/qt/*.cpp
    ${CMAKE_SOURCE_DIR}/win32/*.h ${CMAKE_SOURCE_DIR}/win32/*.cpp
    ${CMAKE_SOURCE_DIR}/study/*.h ${CMAKE_SOURCE_DIR}/study/*.cpp
    ${CMAKE_SOURCE_DIR}/app/*.h ${CMAKE_SOURCE_DIR}/app/*.cpp)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layers.checked
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DSTAMP=${CMAKE_BINARY_DIR}/layers.checked
        -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${ORVALEN_LAYER_FILES} ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking that no include runs upward")
add_custom_target(orvalen_layers_checked DEPENDS ${CMAKE_BINARY_DIR}/layers.checked)

function(orvalen_this_platform list)
    set(files ${${list}})
    if(WIN32)
        list(FILTER files EXCLUDE REGEX "_posix\\.cpp$")
    else()
        list(FILTER files EXCLUDE REGEX "_win\\.cpp$")
    endif()
    set(${list} ${files} PARENT_SCOPE)
endfunction()

function(orvalen_layer target)
    set(sources)
    foreach(folder ${ARGN})
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    orvalen_this_platform(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    add_dependencies(${target} orvalen_layers_checked)
endfunction()

function(orvalen_layer_alone)
    foreach(target ${ARGN})
        add_executable(${target}_alone ${CMAKE_SOURCE_DIR}/cmake/LayerAlone.cpp)
        target_link_libraries(${target}_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
    endforeach()
endfunction()

# Builds for Windows x86-64 with Debian's MinGW-w64 cross compiler, the posix thread model (C++
# threads and std::mutex), and the C and C++ runtimes linked in: the programs run on a Windows
# machine, or under Wine, without MinGW's DLLs beside them.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/Toolchain-MinGW64.cmake
#
# Libraries built for Windows elsewhere (libjpeg, googletest) are found by giving their install
# folders as -DCMAKE_FIND_ROOT_PATH=<folder>;...; scripts/build-windows.sh does all of this.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVALEN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVALEN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVALEN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVALEN_MINGW}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ORVALEN_MINGW})
# Programs run here (nasm, python3); headers, libraries and packages only for Windows.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# Wine runs a built program here: ctest lists and runs the tests through it, when it runs them
# rather than after every link (Wine takes seconds to start).
find_program(ORVALEN_WINE wine)
if(ORVALEN_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVALEN_WINE})
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

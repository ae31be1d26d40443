# mingw-w64.cmake -- toolchain file of the Windows build: Debian's mingw-w64 for 64-bit Windows.
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DZOLVAR_HOST_TOOLS=...
#
# The posix thread model: GCC 12's win32 model has no std::mutex or std::thread, which
# GoogleTest needs. Everything links statically, so the exe needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(zolvar_mingw x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${zolvar_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${zolvar_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${zolvar_mingw}-windres)

# Libraries and headers of the target come from mingw's own tree and the prefixes given with
# CMAKE_PREFIX_PATH (SDL2); programs always from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${zolvar_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthreads inside the exe; zlib's static archive over its DLL.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(ZLIB_USE_STATIC_LIBS ON)

# Programs built for Windows run here under Wine (the tests, GoogleTest's discovery included).
find_program(ZOLVAR_WINE wine)
if(ZOLVAR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
endif()

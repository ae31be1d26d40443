# windows.cmake -- the Windows zip (cpack -G ZIP): zolvar.exe, a readme for Windows players and
# every licence of what the exe carries. Included by packaging/CMakeLists.txt in a Windows build.

install(TARGETS zolvar RUNTIME DESTINATION .)
# Windows' own editor wants CR LF line ends; the readme's title names the version.
set(ZOLVAR_VERSION ${PROJECT_VERSION})
configure_file(windows/README.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE WIN32)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt COPYONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
        DESTINATION .)

# SDL2's licence lies beside the library it was built into (scripts/sdl2-mingw.sh); the compiler's
# runtime notices come with Debian's mingw-w64 packages.
find_file(ZOLVAR_SDL2_LICENSE LICENSE-SDL2.txt PATHS "${SDL2_DIR}/../../.."
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED
          DOC "SDL2's licence, installed by scripts/sdl2-mingw.sh")
find_file(ZOLVAR_MINGW_LICENSE copyright PATHS /usr/share/doc/mingw-w64-common
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED
          DOC "The mingw-w64 runtime's notices (Debian package mingw-w64-common)")
find_file(ZOLVAR_GCC_RUNTIME_LICENSE copyright PATHS /usr/share/doc/gcc-mingw-w64-base
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED
          DOC "GCC's runtime libraries' notices (Debian package gcc-mingw-w64-base)")
install(FILES ${CMAKE_SOURCE_DIR}/licenses/ComicNeue-OFL.txt
              ${CMAKE_SOURCE_DIR}/licenses/DejaVuSans-LICENSE.txt
        DESTINATION licenses)
install(FILES ${ZOLVAR_SDL2_LICENSE} DESTINATION licenses)
install(FILES ${ZOLVAR_MINGW_LICENSE} DESTINATION licenses RENAME mingw-w64-runtime.txt)
install(FILES ${ZOLVAR_GCC_RUNTIME_LICENSE} DESTINATION licenses RENAME gcc-runtime.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zolvar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME zolvar-${PROJECT_VERSION}-win64)
# The strip writes a time stamp into zolvar.exe's header, which the link left empty: the package's
# time, SOURCE_DATE_EPOCH (package_time.cmake below).
set(CPACK_STRIP_FILES ON)
# The zip is written anew with fixed times, modes and order (repack.cmake).
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/repack.cmake)
set(CPACK_ZOLVAR_SOURCE_DIR ${CMAKE_SOURCE_DIR})
# Every package stores one time, SOURCE_DATE_EPOCH, the commit's unless set (package_time.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/package_time.cmake)
include(CPack)

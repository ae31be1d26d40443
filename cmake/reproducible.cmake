# reproducible.cmake -- nothing of the machine that built it goes into what is shipped, so that the
# same sources make the same bytes anywhere. Included by the top CMakeLists.txt, and by SDL2's
# build for Windows (scripts/sdl2-mingw.sh, as CMAKE_PROJECT_INCLUDE).
#
# The source and build folders are written as "." and "build" in the debug information (which
# the GNU build ID hashes) and in __FILE__ (CMake passes absolute paths); for a build folder
# inside the sources, the later map wins. A Windows program carries no link time in its header.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.>"
                    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>")
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()

# emscripten.cmake -- toolchain file of the web build: Debian's emscripten, with its tools' needs.
#
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake -DZOLVAR_HOST_TOOLS=...
#
# Passed to cmake directly, not through emcmake, whose node emulator flags node 20 rejects.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Programs built for node (the replay runner) run under node 20 without its global fetch, which
# the loader of this emscripten mistakes for a browser's.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch CACHE STRING
    "Runs the programs of the web build" FORCE)

# The linker's JavaScript optimizer needs Debian's node-acorn, which lives in /usr/share/nodejs;
# a node that does not come from Debian does not look there.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")

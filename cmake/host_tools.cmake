# host_tools.cmake -- the programs the build runs on the build machine, for native and cross builds.
#
# Four programs run while the game is built: zolvar-make-artwork (embeds the pictures),
# zolvar-draw-finish (draws the finish areas), bake_font (bakes the fonts) and zolvar-make-icon
# (draws the icon). A native build compiles them and exports them to
# <native build>/zolvar-host-tools.cmake. A cross build (the web page, Windows) cannot run what it
# compiles, so it compiles none of them and imports them from a native build instead:
#
#   cmake -S . -B build && cmake --build build -j --target zolvar-host-tools
#   cmake -S . -B build-cross -DCMAKE_TOOLCHAIN_FILE=... \
#         -DZOLVAR_HOST_TOOLS="$PWD/build/zolvar-host-tools.cmake"
#
# The imported programs keep their names, so the custom commands that run them read the same in
# both kinds of build; only the add_executable of each tool sits behind zolvar_builds_host_tools.

set(ZOLVAR_HOST_TOOLS "" CACHE FILEPATH
    "A native build's zolvar-host-tools.cmake: run its tools instead of building them (cross builds)")
set(ZOLVAR_HOST_TOOL_NAMES zolvar-make-artwork zolvar-draw-finish bake_font zolvar-make-icon)

if(ZOLVAR_HOST_TOOLS)
  if(NOT EXISTS "${ZOLVAR_HOST_TOOLS}")
    message(FATAL_ERROR "ZOLVAR_HOST_TOOLS: no such file ${ZOLVAR_HOST_TOOLS}; build the native "
                        "target zolvar-host-tools first")
  endif()
  include("${ZOLVAR_HOST_TOOLS}")
  foreach(tool ${ZOLVAR_HOST_TOOL_NAMES})
    if(NOT TARGET ${tool})
      message(FATAL_ERROR "${ZOLVAR_HOST_TOOLS} does not define the host tool ${tool}")
    endif()
  endforeach()
  set(zolvar_builds_host_tools OFF)
elseif(CMAKE_CROSSCOMPILING)
  message(FATAL_ERROR "A cross build runs the host tools of a native build: pass "
                      "-DZOLVAR_HOST_TOOLS=<native build>/zolvar-host-tools.cmake")
else()
  set(zolvar_builds_host_tools ON)
endif()

# Called once at the end of the top-level CMakeLists, when every tool is defined: writes the
# export file and adds the target zolvar-host-tools that builds all of them.
function(zolvar_export_host_tools)
  if(NOT zolvar_builds_host_tools)
    return()
  endif()
  export(TARGETS ${ZOLVAR_HOST_TOOL_NAMES} FILE "${CMAKE_BINARY_DIR}/zolvar-host-tools.cmake")
  add_custom_target(zolvar-host-tools DEPENDS ${ZOLVAR_HOST_TOOL_NAMES})
endfunction()

# build-environment.sh -- sourced by the builds whose bytes must not depend on who runs them:
# ./release.sh, and scripts/sdl2-mingw.sh, whose library every Windows build of the machine, the
# releases among them, takes from one cache. Names what the compilers, CMake, pkg-config and the
# archivers would take from the environment and change the bytes with, and drops it.
#
# shellcheck shell=bash

# The compilers and their flags, where they look for headers, libraries and packages, CMake's
# generator and toolchain, the archivers' options (docs/packaging.md lists them for readers).
zolvar_build_environment=(
  CC CXX CFLAGS CXXFLAGS CPPFLAGS LDFLAGS RCFLAGS EMCC_CFLAGS
  CPATH C_INCLUDE_PATH CPLUS_INCLUDE_PATH LIBRARY_PATH GCC_EXEC_PREFIX COMPILER_PATH
  PKG_CONFIG_PATH PKG_CONFIG_LIBDIR PKG_CONFIG_SYSROOT_DIR CMAKE_PREFIX_PATH
  CMAKE_TOOLCHAIN_FILE CMAKE_GENERATOR GZIP TAR_OPTIONS ZIPOPT
)

# drop_build_environment [VARIABLE...]: unsets each of those, and the VARIABLEs; the names of
# the ones that were set and not empty are left in dropped_build_environment.
drop_build_environment() {
  local variable
  dropped_build_environment=()
  for variable in "${zolvar_build_environment[@]}" "$@"; do
    [[ -z ${!variable:-} ]] || dropped_build_environment+=("$variable")
    unset "$variable"
  done
}

# package_time.cmake -- read by cpack before it makes a package (CPACK_PROJECT_CONFIG_FILE): sets
# SOURCE_DATE_EPOCH, the one time every package stores, for cpack and all it runs.
#
# The environment's SOURCE_DATE_EPOCH when there is one; otherwise the last commit's time, and
# outside a git checkout the latest changelog entry's. cpack's strip writes it into the header of
# a Windows program (binutils take that time stamp from SOURCE_DATE_EPOCH, and from the clock
# without it), and repack.cmake gives it to every member of the archives: the same sources make
# the same package however often, and whenever, they are packaged.

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_ZOLVAR_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT epoch)
    file(STRINGS "${CPACK_ZOLVAR_SOURCE_DIR}/packaging/changelog" trailer
         REGEX "^ -- " LIMIT_COUNT 1)
    string(REGEX REPLACE "^ -- .*>  " "" date "${trailer}")
    execute_process(COMMAND date -d "${date}" +%s OUTPUT_VARIABLE epoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"$ENV{SOURCE_DATE_EPOCH}\", not a number of seconds")
endif()

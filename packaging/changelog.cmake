# changelog.cmake -- the changelog as the package carries it: its latest entry signed by the
# package's maintainer (ZOLVAR_DEB_MAINTAINER), as Debian expects of whoever answers for the
# package; older entries as they were written.
#
# Included by packaging/CMakeLists.txt.

# Writes IN to OUT (only when that changes OUT) with the name and address in the first trailer
# line (" -- Name <address>  date") replaced by MAINTAINER.
function(zolvar_packaged_changelog in out maintainer)
  file(READ "${in}" text)
  string(FIND "${text}" "\n -- " trailer)
  if(trailer EQUAL -1)
    message(FATAL_ERROR "${in} has no trailer line (\" -- Name <address>  date\")")
  endif()
  math(EXPR trailer "${trailer} + 5")
  string(SUBSTRING "${text}" 0 ${trailer} head)
  string(SUBSTRING "${text}" ${trailer} -1 rest)
  string(FIND "${rest}" ">  " signature_end)
  if(signature_end EQUAL -1)
    message(FATAL_ERROR "${in}: the latest entry's trailer has no \"Name <address>  date\"")
  endif()
  math(EXPR signature_end "${signature_end} + 1")
  string(SUBSTRING "${rest}" ${signature_end} -1 rest)
  set(signed "${head}${maintainer}${rest}")
  if(EXISTS "${out}")
    file(READ "${out}" old)
    if(old STREQUAL signed)
      return()
    endif()
  endif()
  file(WRITE "${out}" "${signed}")
endfunction()

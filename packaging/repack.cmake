# repack.cmake -- run by cpack after it made the packages (CPACK_POST_BUILD_SCRIPTS): writes each
# .deb and .zip anew so that the same sources make the same bytes, whenever, wherever and by
# whomever they are built.
#
# cpack stores the build's clock, the builder's owner and umask in its archives, and the time in
# its gzip headers. Here every member gets the time SOURCE_DATE_EPOCH (set for this run of cpack
# by package_time.cmake), mode 644, or 755 for folders and programs, owner root, and the archives
# list them sorted by name: the .deb through dpkg-deb, the .zip through zip -X (no owners, no
# extra times), with its DOS times in UTC.

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${epoch}\", not a number of seconds "
                      "(cpack reads packaging/package_time.cmake first)")
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}: ${out}")
  endif()
endfunction()

# The files under DIR get the time of the release and the modes above; symbolic links only the time.
function(normalize dir)
  run(find "${dir}" -type d -exec chmod 0755 {} +)
  run(find "${dir}" -type f -perm /111 -exec chmod 0755 {} +)
  run(find "${dir}" -type f ! -perm /111 -exec chmod 0644 {} +)
  run(find "${dir}" -exec touch -h -d @${epoch} {} +)
endfunction()

foreach(package ${CPACK_PACKAGE_FILES})
  set(work "${package}.repack")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  if(package MATCHES "\\.deb$")
    run(dpkg-deb -R "${package}" "${work}/root")
    normalize("${work}/root")
    file(REMOVE "${package}")
    # dpkg-deb sorts the members and takes their times, and those of its own archive members, from
    # SOURCE_DATE_EPOCH; gzip, not xz: xz would compress differently with another number of cores.
    run(${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
        dpkg-deb --root-owner-group -Zgzip -z9 --build "${work}/root" "${package}")
  elseif(package MATCHES "\\.zip$")
    run(unzip -q "${package}" -d "${work}/root")
    normalize("${work}/root")
    file(REMOVE "${package}")
    file(GLOB_RECURSE members RELATIVE "${work}/root" LIST_DIRECTORIES true "${work}/root/*")
    list(SORT members)
    file(WRITE "${work}/members" "")
    foreach(member ${members})
      file(APPEND "${work}/members" "${member}\n")
    endforeach()
    run(${CMAKE_COMMAND} -E chdir "${work}/root"
        sh -c "TZ=UTC zip -X -9 -q -@ '${package}' < '${work}/members'")
  endif()
  file(REMOVE_RECURSE "${work}")
endforeach()

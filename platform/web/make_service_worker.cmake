# make_service_worker.cmake -- writes the page's service worker (service_worker.js) into the site
# folder as sw.js, with the files it keeps, the SHA-256 of each (the worker keeps a file only when
# the host sends these very contents) and a version that is a digest of them all, so that the
# same files always give the same worker and any change gives a new one.
#
#   cmake -DSITE=SITE_DIR -DFILES=a,b,... -DTEMPLATE=service_worker.js -P make_service_worker.cmake
foreach(name SITE FILES TEMPLATE)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "make_service_worker.cmake needs -D${name}=...")
  endif()
endforeach()
string(REPLACE "," ";" files "${FILES}")
set(digests "")
set(entries "")
foreach(file IN LISTS files)
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
  list(APPEND entries "  ['${file}', '${digest}'],")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 ZOLVAR_SITE_VERSION)
list(JOIN entries "\n" ZOLVAR_SITE_FILES)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)

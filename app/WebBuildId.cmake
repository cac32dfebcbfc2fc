# cmake -DOUT=DIR -DFILES=a;b;... -DTEMPLATE=web/sw.js -P WebBuildId.cmake
#
# Writes DIR/build.js, which the page reads for the files' sizes (its loading
# bar's totals when a server sends no Content-Length), and DIR/sw.js, the
# template with the same line in front: a browser looks for a new service
# worker by comparing sw.js byte for byte, so the id must be inside it.
# Both are rewritten only when their text changes.

set(listing "")
set(sizes "")
foreach(f IN LISTS FILES)
  if(NOT EXISTS "${OUT}/${f}")
    message(FATAL_ERROR "WebBuildId: ${OUT}/${f} is missing")
  endif()
  file(SIZE "${OUT}/${f}" size)
  file(SHA256 "${OUT}/${f}" hash)
  string(APPEND listing "${f} ${size} ${hash}\n")
  if(sizes)
    string(APPEND sizes ",")
  endif()
  string(APPEND sizes "\"${f}\":${size}")
endforeach()
file(READ "${TEMPLATE}" template)
string(APPEND listing "${template}")
string(SHA256 id "${listing}")
string(SUBSTRING "${id}" 0 16 id)

set(line "self.zguardBuild = {\"id\":\"${id}\",\"files\":{${sizes}}};\n")
file(WRITE "${OUT}/build.js.new" "${line}")
file(WRITE "${OUT}/sw.js.new" "${line}${template}")
foreach(f build.js sw.js)
  file(COPY_FILE "${OUT}/${f}.new" "${OUT}/${f}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUT}/${f}.new")
endforeach()

# Two rules of the backends' #includes that the compiler cannot hold, since
# SDL's and GL's headers sit on the system's include path:
#   RULE=common    nothing in backends/common includes SDL or GL, so that every
#                  backend can reuse it;
#   RULE=platform  in the sdl backend only GlPlatform.h includes a GL header, so
#                  that a GL ES build differs in that one file.
# Run as: cmake -DROOT=<source dir> -DRULE=common|platform -P IncludeRules.cmake
set(gl "epoxy/|GL/|GLES[0-9]*/|EGL/|KHR/")
if(RULE STREQUAL "common")
  file(GLOB_RECURSE files "${ROOT}/backends/common/*.h" "${ROOT}/backends/common/*.cpp")
  set(banned "SDL|SDL2/|emscripten|${gl}")
  set(why "backends/common must use neither SDL nor GL")
elseif(RULE STREQUAL "platform")
  file(GLOB_RECURSE files "${ROOT}/backends/sdl/*.h" "${ROOT}/backends/sdl/*.cpp")
  list(FILTER files EXCLUDE REGEX "/GlPlatform\\.h$")
  set(banned "${gl}")
  set(why "include GL through GlPlatform.h")
else()
  message(FATAL_ERROR "RULE must be common or platform, not '${RULE}'")
endif()
if(NOT files)
  message(FATAL_ERROR "no sources found under ${ROOT}/backends")
endif()
set(found "")
foreach(file ${files})
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${banned})")
  foreach(line ${lines})
    file(RELATIVE_PATH name "${ROOT}" "${file}")
    string(APPEND found "\n  ${name}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "${why}:${found}")
endif()

# The browser build: zguard.js, zguard.wasm and zguard.data (the assets and the
# font), beside the page of web/, in ${CMAKE_BINARY_DIR}/web: plain static
# files. And zguard-node.js: the same game under Node, headless (the command
# line, autoplay, benchmarks of the web build's speed), reading real files.

set(ZG_WEB_OUT ${CMAKE_BINARY_DIR}/web)

# The font cut down to the letters of the game's texts.
set(ZG_WEB_FONT_SOURCE /usr/share/fonts/truetype/wqy/wqy-microhei.ttc CACHE FILEPATH
  "The face the web build's font is cut from (as the desktop reads it)")
file(GLOB_RECURSE zg_text_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/*.json ${CMAKE_SOURCE_DIR}/game/*.cpp ${CMAKE_SOURCE_DIR}/game/*.h
  ${CMAKE_SOURCE_DIR}/sdk/*.cpp ${CMAKE_SOURCE_DIR}/sdk/*.h)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/font/zguard.ttf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/make_web_font.py ${ZG_WEB_FONT_SOURCE}
    ${CMAKE_BINARY_DIR}/font/zguard.ttf ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/game
    ${CMAKE_SOURCE_DIR}/sdk ${CMAKE_SOURCE_DIR}/engine ${CMAKE_SOURCE_DIR}/app
  DEPENDS ${zg_text_sources} ${CMAKE_SOURCE_DIR}/tools/make_web_font.py
  COMMENT "Cutting the web build's font to the game's letters" VERBATIM)
add_custom_target(zg_web_font DEPENDS ${CMAKE_BINARY_DIR}/font/zguard.ttf)
add_dependencies(zguard zg_web_font)

file(GLOB_RECURSE zg_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)

# What both programs are built with:
# - Asyncify: the game's loops and the driver's waits yield to the browser at
#   each frame (WebBackend::Pace) instead of being turned inside out;
# - memory that grows: a 10,000-soldier squad needs more than a phone game's start;
# - no exception catching outside the driver's request parser (it is slower).
set(zg_web_link
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=131072
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=0 -fexceptions -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']")

set_target_properties(zguard PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZG_WEB_OUT} SUFFIX .js)
target_link_options(zguard PRIVATE ${zg_web_link}
  -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=createZguard
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/font/zguard.ttf@/fonts/zguard.ttf")
set_property(TARGET zguard APPEND PROPERTY LINK_DEPENDS ${zg_assets} ${CMAKE_BINARY_DIR}/font/zguard.ttf)

add_executable(zguard-node main.cpp)
target_link_libraries(zguard-node PRIVATE zg_app)
zg_strict(zguard-node)
set_target_properties(zguard-node PROPERTIES SUFFIX .js)
target_link_options(zguard-node PRIVATE ${zg_web_link} -sENVIRONMENT=node -sNODERAWFS=1)

# The page itself: web/ copied beside the program, all but sw.js, which is
# made from web/sw.js with the build's id and file list (app/WebBuildId.cmake).
# The id is the SHA-256 of every shipped file, so that any change to one makes
# the service worker a new one, which caches the new build and drops the old.
file(GLOB_RECURSE zg_page RELATIVE ${CMAKE_SOURCE_DIR}/web CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
list(REMOVE_ITEM zg_page sw.js)
set(zg_page_out)
foreach(f IN LISTS zg_page)
  add_custom_command(OUTPUT ${ZG_WEB_OUT}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/${f} ${ZG_WEB_OUT}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${f} VERBATIM)
  list(APPEND zg_page_out ${ZG_WEB_OUT}/${f})
endforeach()
set(zg_shipped ${zg_page} zguard.js zguard.wasm zguard.data)
add_custom_command(OUTPUT ${ZG_WEB_OUT}/build.js ${ZG_WEB_OUT}/sw.js
  COMMAND ${CMAKE_COMMAND} -DOUT=${ZG_WEB_OUT} "-DFILES=${zg_shipped}"
    -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js -P ${CMAKE_CURRENT_SOURCE_DIR}/WebBuildId.cmake
  DEPENDS zguard ${zg_page_out} ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_CURRENT_SOURCE_DIR}/WebBuildId.cmake
  COMMENT "Naming the web build by its files" VERBATIM)
add_custom_target(zg_web_page ALL DEPENDS ${zg_page_out} ${ZG_WEB_OUT}/build.js ${ZG_WEB_OUT}/sw.js)

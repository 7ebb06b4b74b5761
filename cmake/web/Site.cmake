# The browser build's program and its site: dribble.js, dribble.wasm and
# dribble.data (the scenes and assets, preloaded into the page's file
# system), with the page of web/ around them (scripts/web_site.py writes the
# site folder).
target_link_libraries(dd_engine PRIVATE ${DD_WEB_LINKED})
# The Vorbis decoder's short macros stay in its own file.
set_source_files_properties(src/engine/assets/vorbis_frames.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
target_link_options(dribble PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0 -sMINIFY_HTML=0 -sMAX_WEBGL_VERSION=2
  "-sEXPORTED_FUNCTIONS=_main,_dd_web_in_arabic,_ntohs,_htons" -sEXPORTED_RUNTIME_METHODS=FS
  # Emscripten's own calls SDL's audio uses (their names hold a '$', which
  # the build tools would take for theirs: they come from a file).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/page_library_calls.json
  # The scenes and assets at the file system's root, where the program
  # looks beside itself.
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/scenes@/scenes" "SHELL:--preload-file ${CMAKE_BINARY_DIR}/assets@/assets")
set_target_properties(dribble PROPERTIES SUFFIX ".js")
option(DD_WEB_NAMES "Keep function names in the browser build (readable stack traces)" OFF)
if(DD_WEB_NAMES)
  target_link_options(dribble PRIVATE --profiling-funcs)
endif()
# Every function that must catch is still there under the name the list gives.
add_custom_command(TARGET dribble POST_BUILD
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/web/check_catching.py ${DD_WEB_CATCHING} ${CMAKE_NM}
          $<TARGET_OBJECTS:dd_app> $<TARGET_OBJECTS:dd_engine_scene> $<TARGET_OBJECTS:dribble>
  COMMAND_EXPAND_LISTS VERBATIM)

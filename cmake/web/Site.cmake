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
          $<TARGET_OBJECTS:dd_scores>
  COMMAND_EXPAND_LISTS VERBATIM)
# The score server's API types, as the desktop build has them
# (cmake/scores.cmake, which the browser build does not read: the server and
# its databases are the desktop's). The page sends through fetch
# (fetch_transport.cpp): libcurl's transport stays out.
file(GLOB DD_SCORES_SOURCES CONFIGURE_DEPENDS src/scores/*.cpp)
add_library(dd_scores STATIC ${DD_SCORES_SOURCES})
target_include_directories(dd_scores PUBLIC src)
target_link_libraries(dd_scores PUBLIC nlohmann_json::nlohmann_json)
target_compile_options(dd_scores PRIVATE ${DD_WARNINGS})
target_link_libraries(dd_engine_services PRIVATE dd_scores)
target_link_libraries(dd_engine PUBLIC dd_scores)
get_target_property(services_sources dd_engine_services SOURCES)
list(FILTER services_sources EXCLUDE REGEX "/curl_transport\\.cpp$")
set_target_properties(dd_engine_services PROPERTIES SOURCES "${services_sources}")
# The home-screen icons, drawn from the game's icon as the desktop's icon set
# is (cmake/Install.cmake): phones want pictures, not the vector art.
find_program(DD_RSVG_CONVERT rsvg-convert)
if(NOT DD_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert (Debian package librsvg2-bin) draws the page's icons: run scripts/setup")
endif()
set(DD_WEB_ICONS "")
foreach(size 192 512)
  set(out ${CMAKE_BINARY_DIR}/icon-${size}.png)
  add_custom_command(OUTPUT ${out}
    COMMAND ${DD_RSVG_CONVERT} --width ${size} --height ${size} --keep-aspect-ratio --format png --output ${out}
            ${CMAKE_SOURCE_DIR}/assets/sprites/icon.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/sprites/icon.svg
    COMMENT "Drawing the page's ${size}x${size} icon")
  list(APPEND DD_WEB_ICONS ${out})
endforeach()
add_custom_target(dd_web_icons DEPENDS ${DD_WEB_ICONS})
add_dependencies(dribble dd_web_icons)

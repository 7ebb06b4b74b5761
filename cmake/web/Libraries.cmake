# The browser build's libraries: the static WebAssembly builds scripts/web_libs
# makes, linked by path (a -l name would make Emscripten fetch its own port),
# under the same target and variable names the desktop build gets from
# pkg-config and CMake packages.
set(DD_WEB_LIBS "" CACHE PATH "Folder of the browser build's libraries (printed by scripts/web_libs)")
if(NOT EXISTS "${DD_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "DD_WEB_LIBS must name the folder scripts/web_libs prints")
endif()
set(lib ${DD_WEB_LIBS}/lib)
set(inc ${DD_WEB_LIBS}/include)

# Everything is linked in: no library is opened late, no thread is started.
add_compile_definitions(DD_LINKED_LIBRARIES=1 DD_BROWSER=1)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${inc}/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${lib}/libSDL2_ttf.a ${lib}/libfreetype.a ${lib}/libSDL2.a)
add_library(PkgConfig::SDL2_IMAGE INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2_IMAGE SYSTEM INTERFACE ${inc}/SDL2)
target_link_libraries(PkgConfig::SDL2_IMAGE INTERFACE ${lib}/libSDL2_image.a)
set(SDL2_IMAGE_INCLUDE_DIRS ${inc}/SDL2)
set(SDL2_MIXER_INCLUDE_DIRS ${inc}/SDL2)
set(FRIBIDI_INCLUDE_DIRS ${inc}/fribidi)
# The longer sounds are decoded by the Vorbis decoder SDL_mixer ships, a copy
# of its own under names of its own (SDL_mixer's reads through SDL's files).
file(READ ${inc}/stb/stb_vorbis.h stb_vorbis)
string(REPLACE "stb_vorbis" "dd_stb_vorbis" stb_vorbis "${stb_vorbis}")
file(WRITE ${CMAKE_BINARY_DIR}/web-include/stb/dd_stb_vorbis.h "${stb_vorbis}")
set(VORBISFILE_INCLUDE_DIRS ${CMAKE_BINARY_DIR}/web-include)
set(DD_WEB_LINKED ${lib}/libSDL2_mixer.a ${lib}/libSDL2_image.a ${lib}/libfribidi.a)

add_library(box2d::box2d INTERFACE IMPORTED)
target_include_directories(box2d::box2d SYSTEM INTERFACE ${inc})
target_link_libraries(box2d::box2d INTERFACE ${lib}/libbox2d.a)

# The JSON library is headers alone: the system's copy, without the rest of
# the system's headers.
set(json_root ${CMAKE_BINARY_DIR}/web-include)
if(NOT EXISTS ${json_root}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${json_root}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${json_root})
add_library(Threads::Threads INTERFACE IMPORTED)
add_compile_definitions(DD_STB_VORBIS=1)
# The game catches its own errors (a broken scene file, bad JSON) in a few
# functions, marked DD_CATCHES (platform/catching.h) and named in
# catching.json; only those can catch. A function that may catch calls
# everything through the page's exception trampolines, which in the frame's
# code made a frame several times slower. Elsewhere an exception passes
# through without running destructors on its way, which is no loss: every
# catch ends the run.
set(DD_WEB_CATCHING ${CMAKE_CURRENT_LIST_DIR}/catching.json)
add_compile_options("-sEXCEPTION_CATCHING_ALLOWED=@${DD_WEB_CATCHING}")
add_link_options("-sEXCEPTION_CATCHING_ALLOWED=@${DD_WEB_CATCHING}")
# A changed list compiles everything again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DD_WEB_CATCHING})
file(SHA1 ${DD_WEB_CATCHING} catching_hash)
add_compile_definitions(DD_WEB_CATCHING_LIST=${catching_hash})

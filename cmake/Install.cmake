# What a desktop install holds: the program, its data, the desktop entry, the
# software-centre metadata, the icon set and the manual page.
#
#   <prefix>/bin/dribble
#   <prefix>/share/dribbledash/{assets,scenes}     found from bin/ at run time
#   <prefix>/share/applications/<id>.desktop
#   <prefix>/share/metainfo/<id>.metainfo.xml
#   <prefix>/share/icons/hicolor/{scalable,NxN}/apps/<id>.{svg,png}
#   <prefix>/share/man/man6/dribble.6
#
# The data goes in as the build made it (fonts cut down, sounds encoded), from
# the build folder's assets/ and scenes/, never from the sources.
include(GNUInstallDirs)

# The application id of the desktop entry, the metadata and the icons.
set(DD_APP_ID "net.dribbledash.DribbleDash")
set(DD_DATA_SUBDIR "dribbledash")
# Where a release publishes the screenshots that dd_screenshots makes; the
# metadata points software centres there. Nothing in the game or the tests
# reaches it.
set(DD_SCREENSHOT_URL "https://dribbledash.net/screenshots" CACHE STRING
    "Where the metadata's screenshots are published")
# The release the metadata names last; the version comes from project().
set(DD_RELEASE_DATE "2027-01-04")

# The program finds its data from its own folder, the same way under any
# prefix: bin/../share/dribbledash.
file(RELATIVE_PATH DD_INSTALLED_DATA ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/${DD_DATA_SUBDIR})
target_compile_definitions(dd_app PRIVATE DD_INSTALLED_DATA="${DD_INSTALLED_DATA}")

set(DD_DIST_DIR ${CMAKE_SOURCE_DIR}/dist)
set(DD_DIST_OUT ${CMAKE_BINARY_DIR}/dist)

configure_file(${DD_DIST_DIR}/app.desktop.in ${DD_DIST_OUT}/${DD_APP_ID}.desktop @ONLY)
configure_file(${DD_DIST_DIR}/app.metainfo.xml.in ${DD_DIST_OUT}/${DD_APP_ID}.metainfo.xml @ONLY)
configure_file(${DD_DIST_DIR}/dribble.6.in ${DD_DIST_OUT}/dribble.6 @ONLY)

# The icon set, drawn from the window's own icon when the game is built.
set(DD_ICON_SOURCE ${CMAKE_SOURCE_DIR}/assets/sprites/icon.svg)
set(DD_ICON_SIZES 16 22 24 32 48 64 128 256 512)
find_program(DD_RSVG_CONVERT rsvg-convert)
if(NOT DD_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert (Debian package librsvg2-bin) draws the icon set: run scripts/setup")
endif()
set(DD_ICON_FILES "")
foreach(size ${DD_ICON_SIZES})
  set(out ${DD_DIST_OUT}/icons/${size}x${size}/${DD_APP_ID}.png)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DD_DIST_OUT}/icons/${size}x${size}
    COMMAND ${DD_RSVG_CONVERT} --width ${size} --height ${size} --keep-aspect-ratio
            --format png --output ${out} ${DD_ICON_SOURCE}
    DEPENDS ${DD_ICON_SOURCE}
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND DD_ICON_FILES ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(dd_icons ALL DEPENDS ${DD_ICON_FILES})

# Screenshots for the metadata, made by the game's own --screenshot option
# from a fresh record each: the menu, the training and a level played by the
# autoplay. Not part of the default build: scripts/package makes them.
set(DD_SHOT_DIR ${DD_DIST_OUT}/screenshots)
set(DD_SHOTS
  "menu|--scene MainMenu --frames 90"
  "training|--scene Trainning --autoplay --frames 150"
  "level|--scene 1 --autoplay --frames 900")
set(DD_SHOT_FILES "")
foreach(shot ${DD_SHOTS})
  string(REPLACE "|" ";" parts "${shot}")
  list(GET parts 0 name)
  list(GET parts 1 args)
  separate_arguments(args UNIX_COMMAND "${args}")
  set(out ${DD_SHOT_DIR}/${name}.png)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${DD_SHOT_DIR}/data-${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DD_SHOT_DIR}/data-${name}
    COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy
            $<TARGET_FILE:dribble> --headless --seed 7 --lang en --data-dir ${DD_SHOT_DIR}/data-${name}
            ${args} --screenshot ${out}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${DD_SHOT_DIR}/data-${name}
    DEPENDS dribble dd_data
    COMMENT "Screenshot of the ${name} for the metadata")
  list(APPEND DD_SHOT_FILES ${out})
endforeach()
add_custom_target(dd_screenshots DEPENDS ${DD_SHOT_FILES})

install(TARGETS dribble RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets ${CMAKE_BINARY_DIR}/scenes
        DESTINATION ${CMAKE_INSTALL_DATADIR}/${DD_DATA_SUBDIR})
install(FILES ${DD_DIST_OUT}/${DD_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DD_DIST_OUT}/${DD_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DD_ICON_SOURCE} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${DD_APP_ID}.svg)
# The installed manual page names the data folder of the prefix it is
# installed under, which `cmake --install --prefix` may choose only then: it
# is written straight into the install (installs into two prefixes at once
# share no file of the build folder).
install(CODE "
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(DD_RELEASE_DATE \"${DD_RELEASE_DATE}\")
  set(DD_DATA_SUBDIR \"${DD_DATA_SUBDIR}\")
  set(CMAKE_INSTALL_FULL_DATADIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
  set(dd_man \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man6/dribble.6\")
  message(STATUS \"Installing: \${dd_man}\")
  configure_file(\"${DD_DIST_DIR}/dribble.6.in\" \"\${dd_man}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${dd_man}\")")

# The install's own checks: the files above valid for the desktop's tools,
# an install under a scratch prefix that plays, and the Debian package. The
# sanitizer and fuzz builds only build test executables, and a package is
# never made from them.
if(DD_SANITIZE OR DD_FUZZ)
  return()
endif()
find_program(DD_BASH bash REQUIRED)
string(REPLACE ";" " " dd_icon_size_words "${DD_ICON_SIZES}")
add_test(NAME desktop_files
  COMMAND ${DD_BASH} ${CMAKE_SOURCE_DIR}/tests/install/desktop_files.sh
          ${CMAKE_BINARY_DIR} ${DD_APP_ID} "${dd_icon_size_words}")
add_test(NAME install_prefix
  COMMAND ${DD_BASH} ${CMAKE_SOURCE_DIR}/tests/install/install_prefix.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
add_test(NAME debian_package
  COMMAND ${DD_BASH} ${CMAKE_SOURCE_DIR}/tests/install/debian_package.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(install_prefix debian_package PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 600)
# A real window on a virtual screen, with and without a window manager.
add_test(NAME fullscreen_window
  COMMAND ${DD_BASH} ${CMAKE_SOURCE_DIR}/tests/install/fullscreen_window.sh ${CMAKE_BINARY_DIR})
set_tests_properties(fullscreen_window PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 180)
# The window's own picture and a window's run on a fixed frame time.
add_test(NAME window_picture
  COMMAND ${DD_BASH} ${CMAKE_SOURCE_DIR}/tests/render/window_picture.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(window_picture PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 180)

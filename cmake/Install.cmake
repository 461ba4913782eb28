# Installing the game the way a Linux game is installed: bin/hunt, its data in share/hunt, and
# what a desktop needs to offer it (desktop entry, icons, AppStream metadata, manual page). The
# game finds its data from its own place (bin/../share/hunt, or wherever HUNT_INSTALL_DATADIR
# puts it relative to the executable), so any prefix works and the installed tree can be moved
# as a whole. Debian's package puts the executable in games/ and its data in share/games/hunt.
if(NOT TARGET hunt)
  return()
endif()
include(GNUInstallDirs)

set(HUNT_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/hunt CACHE STRING
    "Where the game's data goes, relative to the prefix")
# `hunt --version` prints the version the package carries; the data is looked for at its
# installed place relative to the executable's.
file(RELATIVE_PATH hunt_data_from_bin /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${HUNT_INSTALL_DATADIR})
target_compile_definitions(hunt_app_core PRIVATE HUNT_VERSION="${PROJECT_VERSION}"
                           HUNT_DATA_FROM_BIN="${hunt_data_from_bin}")
# Run from the build tree, the game finds its scenes beside itself, as installed in ../share/hunt.
get_target_property(hunt_build_dir hunt BINARY_DIR)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/scenes ${hunt_build_dir}/scenes SYMBOLIC)

set(HUNT_APP_ID org.huntgame.Hunt)
set(HUNT_MAINTAINER "The Wild Hunt developers <games@huntgame.org>")
set(HUNT_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(HUNT_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

if(NOT TARGET hunt_window)
  message(WARNING "hunt: this build has no window, so the installed game can only run headless "
                  "and its desktop entry cannot start it")
endif()

install(TARGETS hunt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
include(${CMAKE_CURRENT_LIST_DIR}/Bake.cmake)
# Every file the game reads at run time lives under scenes/ (the fonts come from the system).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes DESTINATION ${HUNT_INSTALL_DATADIR}
        PATTERN "README*" EXCLUDE)

install(FILES ${HUNT_PACKAGING_DIR}/${HUNT_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${HUNT_PACKAGING_DIR}/${HUNT_APP_ID}.metainfo.xml.in
               ${HUNT_PACKAGING_OUT}/${HUNT_APP_ID}.metainfo.xml @ONLY)
install(FILES ${HUNT_PACKAGING_OUT}/${HUNT_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
configure_file(${HUNT_PACKAGING_DIR}/hunt.6.in ${HUNT_PACKAGING_OUT}/hunt.6 @ONLY)
install(FILES ${HUNT_PACKAGING_OUT}/hunt.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# One changelog and one copyright file, Debian's, for every way of installing; and the README,
# which is the player's guide as much as the builder's.
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${CMAKE_SOURCE_DIR}/debian/changelog
              ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The pictures the AppStream metadata lists, taken from the game just built under Xvfb (a
# package build turns this on; it needs xvfb-run and Mesa).
option(HUNT_SCREENSHOTS "Take the AppStream screenshots at build time (needs xvfb-run)" OFF)
if(HUNT_SCREENSHOTS)
  set(shot_dir ${HUNT_PACKAGING_OUT}/screenshots)
  set(shot_files ${shot_dir}/menu.png ${shot_dir}/hunt-jungle.png ${shot_dir}/hunt-desert.png)
  add_custom_command(OUTPUT ${shot_files}
    COMMAND bash ${HUNT_PACKAGING_DIR}/screenshots.sh $<TARGET_FILE:hunt> ${shot_dir}
    DEPENDS hunt ${HUNT_PACKAGING_DIR}/screenshots.sh COMMENT "Taking the screenshots")
  add_custom_target(hunt_screenshots ALL DEPENDS ${shot_files})
  install(FILES ${shot_files} DESTINATION ${CMAKE_INSTALL_DOCDIR}/screenshots)
endif()

# The icon is drawn by code at build time, one PNG per size, each drawn at its own size.
pkg_check_modules(HUNT_STB REQUIRED IMPORTED_TARGET stb)
add_executable(hunt_icon ${HUNT_PACKAGING_DIR}/icon.cpp ${CMAKE_SOURCE_DIR}/src/app/window/icon_art.cpp)
target_link_libraries(hunt_icon PRIVATE PkgConfig::HUNT_STB)
set(HUNT_ICON_SIZES 16 24 32 48 64 128 256)
set(icon_dir ${HUNT_PACKAGING_OUT}/icons)
set(icon_files "")
foreach(size ${HUNT_ICON_SIZES})
  list(APPEND icon_files ${icon_dir}/${size}x${size}/apps/${HUNT_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND hunt_icon ${icon_dir} ${HUNT_APP_ID} ${HUNT_ICON_SIZES}
  DEPENDS hunt_icon COMMENT "Drawing the icon")
add_custom_target(hunt_icons ALL DEPENDS ${icon_files})
install(DIRECTORY ${icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
if(HUNT_TESTS)
  include(${CMAKE_SOURCE_DIR}/tests/package/package_tests.cmake)
endif()

# Installing the game the way a Linux game is installed: bin/hunt, its data in share/hunt, and
# what a desktop needs to offer it (desktop entry, icons, AppStream metadata, manual page). The
# game finds its data from its own place (bin/../share/hunt), so any prefix works and the
# installed tree can be moved as a whole.
if(NOT TARGET hunt)
  return()
endif()
include(GNUInstallDirs)

# `hunt --version` prints the version the package carries.
target_compile_definitions(hunt_app_core PRIVATE HUNT_VERSION="${PROJECT_VERSION}")
# Run from the build tree, the game finds its scenes beside itself, as installed in ../share/hunt.
get_target_property(hunt_build_dir hunt BINARY_DIR)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/scenes ${hunt_build_dir}/scenes SYMBOLIC)

set(HUNT_APP_ID org.huntgame.Hunt)
set(HUNT_MAINTAINER "The Hunt developers <games@huntgame.org>")
set(HUNT_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(HUNT_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

if(NOT TARGET hunt_window)
  message(WARNING "hunt: this build has no window, so the installed game can only run headless "
                  "and its desktop entry cannot start it")
endif()

install(TARGETS hunt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Every file the game reads at run time lives under scenes/ (the fonts come from the system).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes DESTINATION ${CMAKE_INSTALL_DATADIR}/hunt
        PATTERN "README*" EXCLUDE)

install(FILES ${HUNT_PACKAGING_DIR}/${HUNT_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${HUNT_PACKAGING_DIR}/${HUNT_APP_ID}.metainfo.xml.in
               ${HUNT_PACKAGING_OUT}/${HUNT_APP_ID}.metainfo.xml @ONLY)
install(FILES ${HUNT_PACKAGING_OUT}/${HUNT_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
configure_file(${HUNT_PACKAGING_DIR}/hunt.6.in ${HUNT_PACKAGING_OUT}/hunt.6 @ONLY)
install(FILES ${HUNT_PACKAGING_OUT}/hunt.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
configure_file(${HUNT_PACKAGING_DIR}/changelog.in ${HUNT_PACKAGING_OUT}/changelog @ONLY)
install(FILES ${HUNT_PACKAGING_DIR}/copyright ${HUNT_PACKAGING_OUT}/changelog
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The icon is drawn by code at build time, one PNG per size, each drawn at its own size.
pkg_check_modules(HUNT_STB REQUIRED IMPORTED_TARGET stb)
add_executable(hunt_icon ${HUNT_PACKAGING_DIR}/icon.cpp)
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
include(${CMAKE_SOURCE_DIR}/tests/package/package_tests.cmake)

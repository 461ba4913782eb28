# The installed game and its Debian package (CTest label `package`).
#   package/install      installs into a temporary prefix and plays the whole road of a level
#                        with the installed binary while the source and build trees are hidden
#   package/deb          cpack's .deb: name, fields, file list, lintian, desktop entry start-up
#   package/install-deps install-deps as root, through sudo, and without sudo
#   package/debian       the Debian source package: dpkg-buildpackage, lintian (pedantic), layout
set(pkg_dir ${CMAKE_SOURCE_DIR}/tests/package)
add_test(NAME package/install
  COMMAND bash ${pkg_dir}/install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
          ${PROJECT_VERSION} ${CMAKE_SOURCE_DIR}/tests/scripts/menu/road_zebra.hunt
          "$<OR:$<BOOL:${HUNT_SANITIZE}>,$<BOOL:${HUNT_FUZZ}>>")
set_tests_properties(package/install PROPERTIES LABELS package TIMEOUT 600)

# A package of a sanitizer or fuzzing build is nothing anyone would ship.
if(NOT HUNT_SANITIZE AND NOT HUNT_FUZZ)
  add_test(NAME package/deb
    COMMAND bash ${pkg_dir}/deb_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
            ${PROJECT_VERSION} ${HUNT_APP_ID} "$<TARGET_EXISTS:hunt_window>")
  set_tests_properties(package/deb PROPERTIES LABELS package TIMEOUT 900 COST 100)
endif()

# scripts/install-deps as root, with sudo, and without sudo (stand-ins for apt-get and sudo).
add_test(NAME package/install-deps
  COMMAND bash ${pkg_dir}/install_deps_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(package/install-deps PROPERTIES LABELS package TIMEOUT 60)

# The Debian source package built with dpkg-buildpackage (a whole build of its own).
if(NOT HUNT_SANITIZE AND NOT HUNT_FUZZ AND TARGET hunt_window)
  add_test(NAME package/debian
    COMMAND bash ${pkg_dir}/debian_test.sh ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION} ${HUNT_APP_ID})
  # Second only to the soak: started first, beside the rest (see tests/app/CMakeLists.txt).
  set_tests_properties(package/debian PROPERTIES LABELS package TIMEOUT 1800 COST 900)
endif()

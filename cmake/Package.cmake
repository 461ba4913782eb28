# `cpack` in a build folder makes hunt_VERSION_ARCH.deb from the install rules, with its
# library dependencies worked out by dpkg-shlibdeps from what the executable links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hunt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Wild Hunt developers")
set(CPACK_PACKAGE_CONTACT ${HUNT_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person hunting game of animals and dinosaurs")
set(CPACK_PACKAGE_DESCRIPTION "Wild Hunt (丛林狩猎) is a single-player first-person hunting game.
In the menu you pick one of eight animals (four real ones and four
dinosaurs), a gun and one of ten levels; then you hunt in the jungle or
the desert. Targets roam, flee or charge, bystanders must be spared, head
shots score more than body shots, and the clock runs down. A won level
opens the next one.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders made while staging get the usual modes whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The executable into /usr/games, the manual page and changelog gzipped (see DebStage.cmake).
configure_file(${CMAKE_CURRENT_LIST_DIR}/DebStage.cmake ${HUNT_PACKAGING_OUT}/DebStage.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${HUNT_PACKAGING_OUT}/DebStage.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HUNT_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read or loaded at run time rather than linked, so shlibdeps cannot see them: the CJK font of
# the texts, and the OpenGL that SDL loads.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, libgl1")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)

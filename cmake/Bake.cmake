# What the game would otherwise make on its first run, the synthesised sounds and the navigation
# meshes of the shipped scenes, made once at build time into baked/ beside the executable's
# scenes link and installed beside the scenes: a cold first run reads them (the user's cache
# still takes whatever an edited scene needs). Made again whenever a scene file or the game
# changes.
option(HUNT_BAKE "Bake the shipped scenes' navigation meshes and sounds at build time" ON)
if(NOT HUNT_BAKE OR NOT TARGET hunt-bake)
  return()
endif()
file(GLOB_RECURSE hunt_scene_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/*.json)
set(HUNT_BAKED_DIR ${hunt_build_dir}/baked)
set(hunt_baked_stamp ${CMAKE_BINARY_DIR}/hunt-baked.stamp)
add_custom_command(OUTPUT ${hunt_baked_stamp}
  COMMAND hunt-bake ${CMAKE_SOURCE_DIR}/scenes ${HUNT_BAKED_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${hunt_baked_stamp}
  DEPENDS hunt-bake ${hunt_scene_files}
  COMMENT "Baking the shipped scenes' navigation meshes and sounds")
add_custom_target(hunt_baked ALL DEPENDS ${hunt_baked_stamp})
install(DIRECTORY ${HUNT_BAKED_DIR} DESTINATION ${HUNT_INSTALL_DATADIR})

# Run by CPack on its staging folder before it packs, to give the tree Debian's shape:
# - a game's executable lives in /usr/games (its data stays in /usr/share/hunt, which the game
#   still finds as ../share/hunt from there), and the desktop entry names it by its full path,
#   since not every launcher has /usr/games on its PATH;
# - manual pages and changelogs are compressed with gzip -9n (no name or time stamp inside, so
#   the package is reproducible).
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
foreach(f ${root}/bin/hunt ${root}/share/man/man6/hunt.6 ${root}/share/doc/hunt/changelog
          ${root}/share/applications/@HUNT_APP_ID@.desktop)
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "DebStage: ${f} was not staged")
  endif()
endforeach()

file(MAKE_DIRECTORY ${root}/games)
file(RENAME ${root}/bin/hunt ${root}/games/hunt)
file(GLOB left ${root}/bin/*)
if(left)
  message(FATAL_ERROR "DebStage: ${root}/bin holds more than the game: ${left}")
endif()
file(REMOVE_RECURSE ${root}/bin)
set(entry ${root}/share/applications/@HUNT_APP_ID@.desktop)
file(READ ${entry} text)
string(REGEX REPLACE "\nExec=hunt " "\nExec=${CPACK_PACKAGING_INSTALL_PREFIX}/games/hunt " text "${text}")
file(WRITE ${entry} "${text}")

foreach(f ${root}/share/man/man6/hunt.6 ${root}/share/doc/hunt/changelog)
  execute_process(COMMAND gzip -9nf ${f} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "DebStage: gzip failed on ${f}")
  endif()
endforeach()

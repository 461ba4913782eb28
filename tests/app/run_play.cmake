# Runs `hunt play --headless --autoplay` with a fresh save file and checks that the built-in
# player went through the menu, printed the hunt panel and completed its level.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${HUNT} play --headless --autoplay --seconds 900 --save ${WORK}/save.db
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "exit ${rc}\n--- stdout\n${out}--- stderr\n${err}")
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "expected exit 0\n${report}")
endif()
foreach(text "autoplay: animal 1, gun 1, level 1" "[0 s] hunt: score 0  kills 0 / 1"
             "[1 s] hunt: " "autoplay: level complete")
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "stdout lacks: ${text}\n${report}")
  endif()
endforeach()
message("${report}")

# The terrain generator's command line: help and bad words write nothing (once, `--help` made a
# folder of that name), and the height a level designer asks for is the ground's.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PYTHON} ${GENERATOR} --help WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "usage: terrain.py")
  message(FATAL_ERROR "--help: exit ${rc}, printed: ${out}${err}")
endif()
foreach(bad "--out" "-x")
  execute_process(COMMAND ${PYTHON} ${GENERATOR} ${bad} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0 OR NOT err MATCHES "error")
    message(FATAL_ERROR "${bad}: exit ${rc}, said: ${out}${err}")
  endif()
endforeach()
file(GLOB left RELATIVE ${WORK} ${WORK}/* ${WORK}/.*)
if(left)
  message(FATAL_ERROR "help and bad options left files behind: ${left}")
endif()
execute_process(COMMAND ${PYTHON} ${GENERATOR} height Jungle -39.9 -58.39
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(STRIP "${out}" out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "3.575")
  message(FATAL_ERROR "height Jungle -39.9 -58.39: exit ${rc}, printed '${out}' ${err}")
endif()
execute_process(COMMAND ${PYTHON} ${GENERATOR} height Mars 1 2
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "Mars")
  message(FATAL_ERROR "height of an unknown level: exit ${rc}, said: ${out}${err}")
endif()

cmake_minimum_required(VERSION 3.21)
# tools/run-suite.sh refuses, with a message and a failing exit, a program folder that is missing
# or holds no main program, and starts the main program with the files it was given.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/empty" "${WORK}/bin")
macro(run folder)
  execute_process(COMMAND "${SCRIPT}" ${folder} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
endmacro()

foreach(folder "${WORK}/none" "${WORK}/empty")
  run("${folder}")
  if(rc EQUAL 0 OR NOT err MATCHES "run-suite.sh: ")
    message(FATAL_ERROR "${folder}: expected a failure with a message, got ${rc} '${err}'")
  endif()
endforeach()
run("")
if(rc EQUAL 0 OR NOT err MATCHES "usage")
  message(FATAL_ERROR "no folder: expected a failure with the usage, got ${rc} '${err}'")
endif()

# A stand-in main program that records its arguments.
file(WRITE "${WORK}/bin/Vorlenta" "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args\"\n")
file(CHMOD "${WORK}/bin/Vorlenta" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
run("${WORK}/bin" a.dxf "b c.vlp")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the main program did not start: ${rc} '${err}'")
endif()
file(READ "${WORK}/bin/args" args)
if(NOT args STREQUAL "a.dxf b c.vlp\n")
  message(FATAL_ERROR "the main program got '${args}'")
endif()

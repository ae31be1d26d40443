# serial_labels.cmake -- fails, naming them, for the tests of a build folder that run alone
# (RUN_SERIAL) without a label that says why: load (it keeps every core busy itself), alone (it
# measures timing or changes the machine) or reproducible (the release, built on every core).
# test.sh picks its phases by those labels; a serial test without one would run in the first
# phase while its builds go on beside it.
#
#   cmake -DBUILD_DIR=DIR -DCTEST=PATH -P serial_labels.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CTEST} --test-dir ${BUILD_DIR} --show-only=json-v1
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest --show-only=json-v1 failed in ${BUILD_DIR}")
endif()
string(JSON count LENGTH "${listing}" tests)
set(unexplained)
set(serial 0)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${listing}" tests ${i} name)
  string(JSON properties ERROR_VARIABLE none GET "${listing}" tests ${i} properties)
  if(none)
    continue()
  endif()
  string(JSON propertyCount LENGTH "${properties}")
  set(isSerial FALSE)
  set(labels)
  math(EXPR lastProperty "${propertyCount} - 1")
  foreach(j RANGE ${lastProperty})
    string(JSON property GET "${properties}" ${j} name)
    if(property STREQUAL "RUN_SERIAL")
      string(JSON isSerial GET "${properties}" ${j} value)
    elseif(property STREQUAL "LABELS")
      string(JSON labelCount LENGTH "${properties}" ${j} value)
      math(EXPR lastLabel "${labelCount} - 1")
      foreach(k RANGE ${lastLabel})
        string(JSON label GET "${properties}" ${j} value ${k})
        list(APPEND labels ${label})
      endforeach()
    endif()
  endforeach()
  if(isSerial)
    math(EXPR serial "${serial} + 1")
    if(NOT "load" IN_LIST labels AND NOT "alone" IN_LIST labels
       AND NOT "reproducible" IN_LIST labels)
      list(APPEND unexplained "${name} (labels: ${labels})")
    endif()
  endif()
endforeach()
if(unexplained)
  list(JOIN unexplained "\n  " lines)
  message(FATAL_ERROR "RUN_SERIAL without the label load, alone or reproducible:\n  ${lines}\n"
                      "Label each (tests/harness/zolvar_test.cmake says what each means).")
endif()
message(STATUS "${serial} serial tests, each labelled load, alone or reproducible")

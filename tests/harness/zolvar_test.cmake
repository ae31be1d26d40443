# zolvar_test.cmake -- the one way a test is registered: with its labels, and a test program run
# in a session of its own that ends with it. Included by tests/CMakeLists.txt; every
# tests/**/CMakeLists.txt uses it.
#
#   zolvar_add_test(NAME LABELS LABEL... COMMAND COMMAND... [WORKING_DIRECTORY DIR])
#     add_test through tests/harness/run-test.sh: whatever the test leaves running when its
#     command ends (a server, a D-Bus session, a compositor, a Wine server), even when ctest kills
#     it at its timeout, is named, ended, and fails the test. Set other properties (TIMEOUT,
#     SKIP_RETURN_CODE, ...) with set_tests_properties as usual.
#   zolvar_add_gtests(TARGET LABELS LABEL [SLOW SUITE...] [PROPERTIES NAME VALUE...])
#     gtest_discover_tests for a GoogleTest program: one ctest test per test case. The cases of
#     the SLOW suites (GoogleTest filter patterns, e.g. Suite.* or Instance/Suite.*) are
#     labelled slow instead of LABELS.
#
# A test added with plain add_test fails the configure, naming it.

# The labels a test may carry and what each promises. A new label is one line here.
set(ZOLVAR_TEST_LABELS
    unit        # fast, no display, no network, no change to the machine: all of it in seconds
    slow        # takes more than about 30 s: the memory test, the live recordings, the release
    soak        # the days of virtual play of zolvar-soak (also unit: under a second)
    e2e         # the real program: on a display (Xvfb), in a browser, under Wine
    compositor  # under a Wayland compositor (mutter, weston) nested in Xvfb (also e2e)
    web         # the web page: the emscripten build, node and Chromium (also e2e)
    windows     # the Windows build under Wine (also e2e)
    install     # installs the Debian package on this machine and removes it (also e2e)
    package     # what the Debian package and a plain install put on a machine (also lint)
    setup       # the set-up scripts (also lint)
    lint        # static checks of the sources and the build's output
    fuzz        # the fuzzing corpus played through the fuzz target
    reproducible # the release made twice, in two clones and surroundings: the same bytes
    load        # keeps every core busy itself for a stretch: nothing else of ctest beside it
                # (RUN_SERIAL); test.sh lets its builds go on below it, at a lower priority
    alone       # measures timing or changes the machine: nothing at all beside it (RUN_SERIAL;
                # test.sh runs these last, once all its other work is done)
)
include(GoogleTest)
set(ZOLVAR_TEST_HARNESS ${CMAKE_CURRENT_LIST_DIR}/run-test.sh)

function(zolvar_check_test_labels test)
  if(NOT ARGN)
    message(FATAL_ERROR "test ${test} has no LABELS (known: ${ZOLVAR_TEST_LABELS})")
  endif()
  foreach(label IN LISTS ARGN)
    if(NOT label IN_LIST ZOLVAR_TEST_LABELS)
      message(FATAL_ERROR "test ${test}: unknown label '${label}'; add it with what it means to "
                          "ZOLVAR_TEST_LABELS in ${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
    endif()
  endforeach()
endfunction()

function(zolvar_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;WORKING_DIRECTORY" "LABELS;COMMAND")
  if(NOT arg_NAME OR NOT arg_COMMAND OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "usage: zolvar_add_test(NAME name LABELS label... COMMAND command... "
                        "[WORKING_DIRECTORY dir]), not: ${ARGV}")
  endif()
  zolvar_check_test_labels(${arg_NAME} ${arg_LABELS})
  # add_test turns a target name in front into the program's path (behind the emulator of a
  # cross build); behind the harness that is done here.
  list(POP_FRONT arg_COMMAND program)
  if(TARGET ${program})
    get_target_property(emulator ${program} CROSSCOMPILING_EMULATOR)
    if(NOT CMAKE_CROSSCOMPILING OR NOT emulator)
      set(emulator "")
    endif()
    set(program ${emulator} $<TARGET_FILE:${program}>)
  endif()
  set(where "")
  if(arg_WORKING_DIRECTORY)
    set(where WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
  endif()
  add_test(NAME ${arg_NAME} ${where}
           COMMAND bash ${ZOLVAR_TEST_HARNESS} "${CMAKE_BINARY_DIR}|${arg_NAME}" ${program}
                   ${arg_COMMAND})
  set_tests_properties(${arg_NAME} PROPERTIES LABELS "${arg_LABELS}")
  set_property(GLOBAL APPEND PROPERTY ZOLVAR_REGISTERED_TESTS ${arg_NAME})
endfunction()

function(zolvar_add_gtests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LABELS;SLOW;PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zolvar_add_gtests(${target}): unexpected ${arg_UNPARSED_ARGUMENTS}")
  endif()
  zolvar_check_test_labels(${target} ${arg_LABELS})
  # gtest_discover_tests passes each property as one word: a list of labels does not get through.
  list(LENGTH arg_LABELS count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "zolvar_add_gtests(${target}): one label, not ${arg_LABELS}")
  endif()
  # A GoogleTest program starts no session of its own (what it runs, it waits for), so it runs
  # without the harness; the marker lets the end-of-run check (leftovers.sh) find what it leaves.
  set(common DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600
      ENVIRONMENT "ZOLVAR_TEST_SESSION=${CMAKE_BINARY_DIR}|${target}" ${arg_PROPERTIES})
  # Unit tests never need a display: they run without one, so one that does fails anywhere.
  if(unit IN_LIST arg_LABELS)
    list(APPEND common ENVIRONMENT_MODIFICATION DISPLAY=unset:)
  endif()
  if(arg_SLOW)
    string(REPLACE ";" ":" slow "${arg_SLOW}")
    gtest_discover_tests(${target} TEST_FILTER "-${slow}" ${common} LABELS ${arg_LABELS})
    gtest_discover_tests(${target} TEST_FILTER "${slow}" ${common} LABELS slow)
  else()
    gtest_discover_tests(${target} ${common} LABELS ${arg_LABELS})
  endif()
endfunction()

# Every test of every folder went through zolvar_add_test; run once the whole project is read.
function(zolvar_check_every_test_registered)
  get_property(registered GLOBAL PROPERTY ZOLVAR_REGISTERED_TESTS)
  set(folders ${CMAKE_SOURCE_DIR})
  set(stray "")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(tests DIRECTORY ${folder} PROPERTY TESTS)
    foreach(test IN LISTS tests)
      if(NOT test IN_LIST registered)
        list(APPEND stray ${test})
      endif()
    endforeach()
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
  endwhile()
  if(stray)
    message(FATAL_ERROR "Added with add_test, not zolvar_add_test (tests/harness/"
                        "zolvar_test.cmake), so without labels or the harness: ${stray}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zolvar_check_every_test_registered)

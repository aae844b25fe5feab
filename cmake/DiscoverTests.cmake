# Run by ctest for each test binary: lists its GoogleTest cases and adds one ctest test per
# case, with the binary's environment kept whole (gtest_discover_tests splits lists of
# variables into separate properties). Inputs: PRAVEL_EXE, PRAVEL_PREFIX, PRAVEL_ENV, PRAVEL_LABELS.
if(NOT EXISTS "${PRAVEL_EXE}")
  add_test("${PRAVEL_PREFIX}NOT_BUILT" "${PRAVEL_EXE}")
  return()
endif()

set(names "")
foreach(assignment IN LISTS PRAVEL_ENV)
  string(FIND "${assignment}" "=" eq)
  string(SUBSTRING "${assignment}" 0 ${eq} name)
  math(EXPR start "${eq} + 1")
  string(SUBSTRING "${assignment}" ${start} -1 value)
  if(DEFINED ENV{${name}})
    set(saved_${name} "$ENV{${name}}")
  endif()
  list(APPEND names ${name})
  set(ENV{${name}} "${value}")
endforeach()

execute_process(COMMAND "${PRAVEL_EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 60)
# ctest runs every test with its own environment on top of this process's: give it back as it
# was (a PRAVEL_TEST_ENGINE=pg of one listing would otherwise reach the tests listed after it).
foreach(name IN LISTS names)
  if(DEFINED saved_${name})
    set(ENV{${name}} "${saved_${name}}")
  else()
    unset(ENV{${name}})
  endif()
endforeach()
if(NOT rc EQUAL 0)
  add_test("${PRAVEL_PREFIX}LISTING_FAILED" "${PRAVEL_EXE}" --gtest_list_tests)
  return()
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" name)
  if(name STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^ ")
    set(test "${suite}.${name}")
    add_test("${PRAVEL_PREFIX}${test}" "${PRAVEL_EXE}" "--gtest_filter=${test}")
    set_tests_properties("${PRAVEL_PREFIX}${test}" PROPERTIES
      ENVIRONMENT "${PRAVEL_ENV}" LABELS "${PRAVEL_LABELS}" SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  else()
    string(REGEX REPLACE "\\.$" "" suite "${name}")
  endif()
endforeach()

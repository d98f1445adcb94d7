# Fails when a test's CTest name would change from one build or run to the next, or
# says nothing about its case: a printed parameter in the name ("16-byte object <...>"
# holds addresses, "# GetParam() = ..." whatever the value prints as), or a
# parameterised test numbered /0, /1, ... because its INSTANTIATE_TEST_SUITE_P passes
# no name generator. Run by CTest:
#   cmake -DCTEST=<ctest> -DBUILD=<build dir> -P tools/check_test_names.cmake
#
# The listing is taken in a copy of the build's test files (they include the rest by
# absolute paths): ctest writes Testing/Temporary/LastTest.log where it lists, and in the
# build itself that would overwrite the log of the run this check is part of.
set(copy "${BUILD}/Testing/test-names")
file(REMOVE_RECURSE "${copy}")
file(GLOB_RECURSE testfiles RELATIVE "${BUILD}" "${BUILD}/CTestTestfile.cmake")
foreach(testfile IN LISTS testfiles)
  get_filename_component(folder "${copy}/${testfile}" DIRECTORY)
  file(COPY "${BUILD}/${testfile}" DESTINATION "${folder}")
endforeach()
execute_process(COMMAND "${CTEST}" -N --test-dir "${copy}" OUTPUT_VARIABLE listing RESULT_VARIABLE result)
file(REMOVE_RECURSE "${copy}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest -N failed:\n${listing}")
endif()
# Characters that CMake's lists would take for their own are of no interest here.
string(REGEX REPLACE "[][;]" "_" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(bad "")
set(listed_itself FALSE)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^ *Test +#[0-9]+: (.*)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  if(name STREQUAL "test_names_are_stable")
    set(listed_itself TRUE)
  endif()
  if(name MATCHES "-byte object|GetParam\\(\\)|TypeParam|#" OR name MATCHES "/[0-9]+$")
    string(APPEND bad "  ${name}\n")
  endif()
endforeach()
if(NOT listed_itself)
  message(FATAL_ERROR "ctest -N in ${BUILD} did not list this check; its output was not understood:\n${listing}")
endif()
if(NOT bad STREQUAL "")
  message(FATAL_ERROR "Test names must come from a name generator (the parameter's own readable name, "
                      "never its printed value or its number):\n${bad}")
endif()

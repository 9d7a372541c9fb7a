# Run by CTest: lists the program's suites and adds one test per suite.
if(NOT EXISTS "${QV_SUITES_PROGRAM}")
  add_test("${QV_SUITES_PREFIX}:NOT_BUILT" "${QV_SUITES_PROGRAM}")
  return()
endif()
execute_process(COMMAND "${QV_SUITES_PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${QV_SUITES_WORKDIR}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE listed
  TIMEOUT 60)
if(NOT listed EQUAL 0)
  # A program that cannot even list its tests fails as one entry, with its reason.
  add_test("${QV_SUITES_PREFIX}:LIST_FAILED" "${QV_SUITES_PROGRAM}" --gtest_list_tests)
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end in "." (a comment may follow).
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${QV_SUITES_PREFIX}:${suite}")
    add_test("${name}" "${QV_SUITES_PROGRAM}" "--gtest_filter=${suite}.*")
    set_tests_properties("${name}" PROPERTIES
      WORKING_DIRECTORY "${QV_SUITES_WORKDIR}"
      LABELS "${QV_SUITES_LABEL}")
  endif()
endforeach()

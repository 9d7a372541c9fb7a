# One CTest entry per test program, or per shard of a long one: a shard runs the
# whole program with GoogleTest's GTEST_TOTAL_SHARDS/GTEST_SHARD_INDEX, so every
# test shares its process with tests of other suites, and a test that leans on
# what an earlier one left behind fails here as it would when run whole.
# Entries are named <folder> or <folder>:shard<i>/<n>.
# Each entry's time limit only catches a hang: many times what a shard takes on a quiet
# machine (under a minute), four times that again under the sanitizers.
set(QV_TEST_HANG_GUARD_SECONDS 1200 CACHE STRING "Seconds after which CTest ends a test program as hung")
function(qv_add_gtest_shards target prefix label shards)
  set(guard ${QV_TEST_HANG_GUARD_SECONDS})
  if(QV_SANITIZE)
    math(EXPR guard "${guard} * 4")
  endif()
  if(shards LESS_EQUAL 1)
    add_test(NAME "${prefix}" COMMAND ${target})
    set_tests_properties("${prefix}" PROPERTIES WORKING_DIRECTORY "${CMAKE_BINARY_DIR}" LABELS "${label}"
                                                TIMEOUT ${guard})
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(name "${prefix}:shard${index}/${shards}")
    add_test(NAME "${name}" COMMAND ${target})
    set_tests_properties("${name}" PROPERTIES
      WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
      LABELS "${label}"
      TIMEOUT ${guard}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

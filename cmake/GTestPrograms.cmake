# One CTest entry per test program, or per shard of a long one: the tests of an entry
# share one process, as they do when a developer runs the program, so state one test
# leaves behind reaches the next and an order dependence fails here rather than hiding.
# scripts/test also shuffles the order (GTEST_SHUFFLE, with a seed it prints).
# A shard is a fixed slice of the program's tests (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX),
# named <folder>:<index>of<count>, so a long program runs on several cores.
function(qv_add_gtest_program target prefix label shards)
  if(shards LESS_EQUAL 1)
    add_test(NAME "${prefix}" COMMAND "$<TARGET_FILE:${target}>" WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
    set_tests_properties("${prefix}" PROPERTIES LABELS "${label}")
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(name "${prefix}:${number}of${shards}")
    add_test(NAME "${name}" COMMAND "$<TARGET_FILE:${target}>" WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
    set_tests_properties("${name}" PROPERTIES LABELS "${label}"
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

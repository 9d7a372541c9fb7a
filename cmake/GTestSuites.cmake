# One CTest entry per GoogleTest suite: a suite's tests share one process, so a GL
# context, the resource tree or a program run is set up once per suite, not once
# per test. The entries are found when CTest starts (the program lists its tests),
# named <folder>:<Suite>, and run <program> --gtest_filter=<Suite>.*, so the
# output still names every test.
set(QV_GTEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/GTestSuitesAdd.cmake" CACHE INTERNAL "")

function(qv_add_gtest_suites target prefix label)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(QV_SUITES_PROGRAM \"$<TARGET_FILE:${target}>\")
set(QV_SUITES_PREFIX \"${prefix}\")
set(QV_SUITES_LABEL \"${label}\")
set(QV_SUITES_WORKDIR \"${CMAKE_BINARY_DIR}\")
include(\"${QV_GTEST_SUITES_SCRIPT}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

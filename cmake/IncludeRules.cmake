# Every build checks the includes of every folder that compiles (src/, kit/, tests/, tools/,
# bench/, fuzz/) against the layering (see CheckIncludeRules.cmake) before it compiles
# anything, whichever targets it builds.
file(GLOB_RECURSE QV_INCLUDE_CHECKED CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.c
  ${CMAKE_SOURCE_DIR}/src/*.y ${CMAKE_SOURCE_DIR}/src/*.l ${CMAKE_SOURCE_DIR}/src/*.hpp
  ${CMAKE_SOURCE_DIR}/kit/*.h ${CMAKE_SOURCE_DIR}/kit/*.cpp ${CMAKE_SOURCE_DIR}/kit/*.c ${CMAKE_SOURCE_DIR}/kit/*.hpp
  ${CMAKE_SOURCE_DIR}/tests/*.h ${CMAKE_SOURCE_DIR}/tests/*.cpp ${CMAKE_SOURCE_DIR}/tests/*.c
  ${CMAKE_SOURCE_DIR}/tools/*.h ${CMAKE_SOURCE_DIR}/tools/*.cpp
  ${CMAKE_SOURCE_DIR}/bench/*.h ${CMAKE_SOURCE_DIR}/bench/*.cpp ${CMAKE_SOURCE_DIR}/bench/BenchLibraries.cmake
  ${CMAKE_SOURCE_DIR}/fuzz/*.h ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
set(QV_INCLUDE_STAMP ${CMAKE_BINARY_DIR}/include_rules.checked)
add_custom_command(OUTPUT ${QV_INCLUDE_STAMP}
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DSTAMP=${QV_INCLUDE_STAMP}
          -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludeRules.cmake
  DEPENDS ${QV_INCLUDE_CHECKED} ${CMAKE_SOURCE_DIR}/cmake/CheckIncludeRules.cmake
  COMMENT "Checking the includes against the layering"
  VERBATIM)
add_custom_target(qv_include_rules DEPENDS ${QV_INCLUDE_STAMP})

# Makes every compiled target below `dir` wait for the check.
function(qv_targets_check_includes dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      add_dependencies(${target} qv_include_rules)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    qv_targets_check_includes(${subdir})
  endforeach()
endfunction()

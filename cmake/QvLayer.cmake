# One layer = one folder of sources compiled once as an object library, exposed
# as a static library qv_<name> that links the layers below it. A layer's tests
# only need its own layer and those below, so work in one layer never blocks another.
set(QV_CORE_LAYERS "" CACHE INTERNAL "")

# Gives a library an include root of its own in the build tree: symbolic links to
# its own folders only. Whatever links the library sees those folders and the ones
# of the libraries below it, never a higher layer, so an upward include fails to build.
function(qv_include_root target scope)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
  # Made afresh on every configure: a link left from an earlier layout must not stay visible.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(dir IN LISTS ARGN)
    get_filename_component(folder ${dir} NAME)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${folder} SYMBOLIC)
    # Log locations inside headers keep naming the source tree, not the link.
    target_compile_options(${target} ${scope} -fmacro-prefix-map=${root}/${folder}/=${dir}/)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# A library's or test program's files share their headers and most template instances,
# so they compile several to one unit: names local to a file must differ across its target.
function(qv_unity target)
  if(QV_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
    # Included into the unit, a file counts as a header to GCC, which then warns about
    # every class in an anonymous namespace used as a base. Clang knows no such warning.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

function(qv_layer name)
  cmake_parse_arguments(L "CORE" "" "DIRS;DEPS;LIBS;SOURCES" ${ARGN})
  set(srcs ${L_SOURCES})
  foreach(dir IN LISTS L_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    set(stub ${CMAKE_BINARY_DIR}/qv_empty_${name}.cpp)
    file(WRITE ${stub} "// layer ${name} has no sources yet\n")
    list(APPEND srcs ${stub})
  endif()
  add_library(qv_${name}_obj OBJECT ${srcs})
  qv_unity(qv_${name}_obj)
  qv_include_root(qv_${name}_obj PUBLIC ${L_DIRS})
  target_link_libraries(qv_${name}_obj PUBLIC ${L_DEPS} ${L_LIBS})
  add_library(qv_${name} STATIC $<TARGET_OBJECTS:qv_${name}_obj>)
  target_link_libraries(qv_${name} PUBLIC qv_${name}_obj ${L_DEPS} ${L_LIBS})
  if(L_CORE)
    set(QV_CORE_LAYERS ${QV_CORE_LAYERS} ${name} CACHE INTERNAL "")
  endif()
endfunction()

# Test executable for one folder of tests/: every *.cpp in it, linked with the given libraries.
# SHARDS splits a long program into that many CTest entries that run side by side.
function(qv_test_folder name dir)
  cmake_parse_arguments(T "" "LABEL;SHARDS" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  add_executable(test_${name} ${srcs})
  qv_unity(test_${name})
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} qv_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(test_${name} PRIVATE
    QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QV_CORPUS_DIR="${QV_CORPUS_DIR}")
  qv_add_gtest_shards(test_${name} ${name} ${T_LABEL} ${T_SHARDS})
endfunction()

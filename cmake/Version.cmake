# Writes generated/platform/BuildVersion.h with the source revision, branch and
# build time, fixed when the project is first configured at that revision: a
# later configure of the same revision and branch keeps the header untouched, so
# that nothing is compiled or linked again when nothing changed.
function(qv_write_version_header out_file)
  set(hash "0000000000000000000000000000000000000000")
  set(branch "unknown")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse HEAD
      OUTPUT_VARIABLE git_hash OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE hash_rc)
    if(hash_rc EQUAL 0 AND git_hash)
      set(hash ${git_hash})
    endif()
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse --abbrev-ref HEAD
      OUTPUT_VARIABLE git_branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE branch_rc)
    if(branch_rc EQUAL 0 AND git_branch)
      set(branch ${git_branch})
    endif()
  endif()
  string(SUBSTRING ${hash} 0 8 short_hash)
  string(TIMESTAMP build_date "%Y-%m-%d")
  string(TIMESTAMP build_time "%H:%M:%S")
  execute_process(COMMAND date +%z OUTPUT_VARIABLE tz OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT tz MATCHES "^[+-][0-9][0-9][0-9][0-9]$")
    set(tz "+0000")
  endif()
  set(source_lines "#define QV_GIT_HASH \"${hash}\"
#define QV_GIT_HASH_SHORT \"${short_hash}\"
#define QV_GIT_BRANCH \"${branch}\"
")
  set(text "// Generated at configure time; do not edit.
#pragma once
${source_lines}#define QV_BUILD_DATE \"${build_date}\"
#define QV_BUILD_TIME \"${build_time}\"
#define QV_BUILD_TZ \"${tz}\"
")
  if(EXISTS ${out_file})
    file(READ ${out_file} old_text)
    string(FIND "${old_text}" "${source_lines}" same_source)
    if(NOT same_source EQUAL -1)
      return()
    endif()
  endif()
  file(WRITE ${out_file} "${text}")
endfunction()

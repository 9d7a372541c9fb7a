# Refuses what the layering forbids, over the sources under src/, kit/ and tests/:
# - an include that climbs with "../" (a file names what it includes from the root of
#   its tree; climbing hides an upward include from the include roots);
# - a GL header outside the drawing layers and the GL tests;
# - an SDL header outside the platform port, the toolkit's SDL backend and the tests
#   that drive them.
# Run as a script: cmake -DROOT=<source tree> -DSTAMP=<file written on success> -P <this>.
cmake_minimum_required(VERSION 3.20)

set(gl_allowed src/render src/app src/platform kit/tb_gl tests/support tests/render tests/app tests/platform
               tests/kit/tb_gl)
# The toolkit's own tests pick its SDL backend (clipboard, timer) themselves.
set(sdl_allowed src/platform kit/tb_sdl tests/support tests/platform tests/kit/tb_sdl tests/kit/tb)

function(qv_folder_allowed file folders out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(folder IN LISTS folders)
    string(FIND "${file}" "${folder}/" at)
    if(at EQUAL 0)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

list(JOIN gl_allowed ", " gl_places)
list(JOIN sdl_allowed ", " sdl_places)
set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]([^\">]*)[\">]")
set(refusals "")
file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/src/*" "${ROOT}/kit/*" "${ROOT}/tests/*")
list(FILTER sources INCLUDE REGEX "\\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inl|ipp|y|yy|l|ll)$")
foreach(file IN LISTS sources)
  file(STRINGS "${ROOT}/${file}" lines REGEX "${include_line}")
  if(NOT lines)
    continue()
  endif()
  qv_folder_allowed("${file}" "${gl_allowed}" gl_ok)
  qv_folder_allowed("${file}" "${sdl_allowed}" sdl_ok)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "${include_line}" found "${line}")
    set(name "${CMAKE_MATCH_1}")
    if(name MATCHES "(^|/)\\.\\.(/|$)")
      string(APPEND refusals "${file}: includes \"${name}\", which climbs with \"../\"; name it from the root of its tree\n")
    endif()
    if(NOT gl_ok AND name MATCHES "^(GL|GLES[0-9]*|EGL|KHR|epoxy|glad|OpenGL)/|^(glew|glut|glad|SDL_opengl[a-z0-9_]*)\\.h$")
      string(APPEND refusals "${file}: includes <${name}>, a GL header outside the drawing layers (${gl_places})\n")
    endif()
    if(NOT sdl_ok AND name MATCHES "^SDL2?/|^SDL[A-Za-z0-9_]*\\.h$")
      string(APPEND refusals "${file}: includes <${name}>, an SDL header outside the platform port (${sdl_places})\n")
    endif()
  endforeach()
endforeach()

if(refusals)
  file(REMOVE "${STAMP}")
  # Unwrapped, one refusal a line; then the failure itself.
  message(NOTICE "${refusals}")
  message(FATAL_ERROR "the layering forbids the includes above")
endif()
file(TOUCH "${STAMP}")

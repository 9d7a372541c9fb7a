#pragma once
// Symbolic names of GL errors and the check that drains and logs them after a call.
#include "foundation/debugx.h"
#include "render/GLHeaders.h"

// Constant text for a glGetError code; unknown codes give "unknown GL error".
const char* gl_error_string(GLenum code);

// Reads glGetError until it reports no error and logs each pending one at WARN as
// "GL error: <name>[:<context>]" with the caller's location. Never changes the
// caller's course; errors are drained at every log level.
void gl_check_errors(const char* location, const char* context = nullptr);

// True when some GL context is current on this thread; GL objects released after
// the window is gone skip their deletion (the context took them along).
bool gl_has_context();

#define QV_GL_LOCATION __FILE__ ":" QV_STRINGIFY(__LINE__)

// GL_CHECK(glBindVertexArray(vao)); runs the call, then the error check.
#define GL_CHECK(call)               \
  do {                               \
    call;                            \
    gl_check_errors(QV_GL_LOCATION); \
  } while (0)

// As GL_CHECK, with a context text appended to each error name.
#define GL_CHECK_CTX(call, context)           \
  do {                                        \
    call;                                     \
    gl_check_errors(QV_GL_LOCATION, context); \
  } while (0)

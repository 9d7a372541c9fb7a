#include "render/GLError.h"

#include <string>

const char* gl_error_string(GLenum code) {
  switch (code) {
    case GL_NO_ERROR:
      return "GL_NO_ERROR";
    case GL_INVALID_ENUM:
      return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
      return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
      return "GL_INVALID_OPERATION";
    case GL_OUT_OF_MEMORY:
      return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
      return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default:
      return "unknown GL error";
  }
}

void gl_check_errors(const char* location, const char* context) {
  // A lost context reports GL_CONTEXT_LOST forever on some drivers; bound the loop.
  for (int drained = 0; drained < 64; ++drained) {
    const GLenum code = glGetError();
    if (code == GL_NO_ERROR) return;
    if (g_debug_level < WARN) continue;
    std::string message = "GL error: ";
    message += gl_error_string(code);
    if (context) {
      message += ':';
      message += context;
    }
    message += '\n';
    DebugFunc(WARN, std::move(message), location);
  }
}

// The system's GL dispatch answers every call with zero while no context is current
// on the thread, so the version string is null exactly then.
bool gl_has_context() { return glGetString(GL_VERSION) != nullptr; }

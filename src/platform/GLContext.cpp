#include "platform/GLContext.h"

#include <SDL.h>

#include <cstring>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "render/GLHeaders.h"

void setup_sdl_opengl_context(int msaa) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  QVLOG(INFO, "GL3.2 CORE\n");
  // Scenes draw into their own frame buffers with their own depth; the window only
  // takes flat toolkit quads, and a software rasteriser fills them faster without one.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  const bool multisample = msaa > 1;
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? msaa : 0);
  QVLOG(INFO, "GL MSAA:", msaa, "\n");
}

bool isGLextSupported(const char* name) {
  if (const auto* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))) {
    QVLOG(INFO, "GL_EXTENSIONS:", name, " ?= ", bounded_text::QuotedName(all), "\n");
    return std::strstr(all, name) != nullptr;
  }
  glGetError();  // core profiles refuse the single string: drop that error
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  bool found = false;
  for (GLint index = 0; index < count; ++index) {
    const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(index)));
    if (extension && std::strcmp(extension, name) == 0) {
      QVLOG(INFO, "found: ", bounded_text::ShownName(extension), "\n");
      found = true;
    }
  }
  return found;
}

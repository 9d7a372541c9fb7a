#include "support/HiddenGLContext.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace testsupport {
namespace {

struct Context {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool tried = false;
};

Context& Shared() {
  static Context context;
  return context;
}

void Create(Context& c) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Tests draw into their own frame buffers; the window needs no samples.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  c.window = SDL_CreateWindow("tests", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!c.window) {
    std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
    return;
  }
  c.gl = SDL_GL_CreateContext(c.window);
  if (!c.gl) {
    std::fprintf(stderr, "SDL_GL_CreateContext: %s\n", SDL_GetError());
    return;
  }
  SDL_GL_MakeCurrent(c.window, c.gl);
  DrainGLErrors();
}

class HiddenContextEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    Context& c = Shared();
    if (c.gl) SDL_GL_DeleteContext(c.gl);
    if (c.window) SDL_DestroyWindow(c.window);
    if (c.tried) SDL_Quit();
    c = Context{};
  }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new HiddenContextEnvironment);

}  // namespace

bool HaveHiddenGLContext() {
  Context& c = Shared();
  if (!c.tried) {
    c.tried = true;
    Create(c);
  }
  return CurrentHiddenGLContextIfMade();
}

bool CurrentHiddenGLContextIfMade() {
  Context& c = Shared();
  if (!c.gl) return false;
  if (SDL_GL_GetCurrentContext() != c.gl) SDL_GL_MakeCurrent(c.window, c.gl);
  return true;
}

void ReleaseHiddenGLContext() {
  Context& c = Shared();
  if (c.gl && SDL_GL_GetCurrentContext()) SDL_GL_MakeCurrent(c.window, nullptr);
}

bool DrainGLErrors() {
  bool clean = true;
  while (glGetError() != GL_NO_ERROR) clean = false;
  return clean;
}

}  // namespace testsupport

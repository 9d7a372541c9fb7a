#include "app/AppGLContext.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace apptest {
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
    c.window = SDL_CreateWindow("app tests", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (c.window)
        c.gl = SDL_GL_CreateContext(c.window);
    if (!c.gl) {
        std::fprintf(stderr, "no GL context: %s\n", SDL_GetError());
        return;
    }
    SDL_GL_MakeCurrent(c.window, c.gl);
    while (glGetError() != GL_NO_ERROR) {
    }
}

class GLEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        Context& c = Shared();
        if (c.gl)
            SDL_GL_DeleteContext(c.gl);
        if (c.window)
            SDL_DestroyWindow(c.window);
        if (c.tried)
            SDL_Quit();
        c = Context{};
    }
};

[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new GLEnvironment);

}  // namespace

bool HaveGLContext() {
    Context& c = Shared();
    if (!c.tried) {
        c.tried = true;
        Create(c);
    }
    return c.gl != nullptr;
}

OffscreenFrame::OffscreenFrame(int width, int height) {
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

OffscreenFrame::~OffscreenFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteFramebuffers(1, &fbo_);
}

}  // namespace apptest

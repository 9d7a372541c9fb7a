// The OpenGL 3.2 core attributes requested before each window creation, and an
// extension test that works on core and compatibility contexts.
#pragma once

// msaa above 1 asks for a multisampled default framebuffer, anything else for none.
void setup_sdl_opengl_context(int msaa);
// Needs a current context.
bool isGLextSupported(const char* name);

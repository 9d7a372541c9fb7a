// OpenGL 3.2 core entry points straight from the system's libGL. The guards
// match SDL_opengl.h, so either header may come first in a translation unit.
#pragma once
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

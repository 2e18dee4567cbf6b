#pragma once
// The one include of the OpenGL API for the GL backend: GL 3.3 core prototypes (libGL with
// glvnd resolves them for both GLX/SDL and EGL contexts).
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES
#endif
#include <GL/glcorearb.h>

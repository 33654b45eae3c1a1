#pragma once

// The one place the front end takes in OpenGL. Core-profile entry points come straight from
// the system's GL library (GLVND dispatches them to whichever context is current, GLX or EGL),
// so no loader table is needed. Private to app/.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#pragma once

// The GL entry points the drawing code is written against: OpenGL ES 3.0 (WebGL 2) in the
// browser, desktop OpenGL with its extension prototypes elsewhere. The code keeps to what both
// have, and asks at run time (GlRenderer::Init's openGlEs) where they differ.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
// ES has no multisample switch; the renderer never touches it there, but the name must exist.
#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif
// WebGL 2's getBufferSubData, which the browser's GL library gives under the desktop name; ES 3.0
// itself maps buffers instead, which WebGL cannot.
extern "C" void glGetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data);
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

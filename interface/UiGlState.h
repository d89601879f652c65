#pragma once

#include "render/GlApi.h"

namespace Lumora
{

// The GL state the interface pass changes, read before it and put back after it, so the frame
// around it finds everything as it left it. Only when the platform asks for it
// (UiRendererOptions::keepsGlState): in a browser each query of GL state waits for the GPU
// process. OpenGL ES has no multisample switch, so it is neither read nor set there.
class UiGlState
{
  public:
    void Save(bool openGlEs);
    void Restore(bool openGlEs) const;

  private:
    GLint viewport[4] = {};
    GLint scissorBox[4] = {};
    GLboolean depthTest = GL_FALSE;
    GLboolean blend = GL_FALSE;
    GLboolean cullFace = GL_FALSE;
    GLboolean scissorTest = GL_FALSE;
    GLboolean multisample = GL_TRUE;
    GLboolean depthMask = GL_TRUE;
    GLint program = 0;
    GLint vertexArray = 0;
    GLint arrayBuffer = 0;
    GLint texture = 0;
    GLint activeTexture = GL_TEXTURE0;
    GLint blendSrcRgb = GL_ONE;
    GLint blendDstRgb = GL_ZERO;
    GLint blendSrcAlpha = GL_ONE;
    GLint blendDstAlpha = GL_ZERO;
};

} // namespace Lumora

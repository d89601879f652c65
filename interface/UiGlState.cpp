/*
 * Copies GL state into the object's fields with queries, then issues the matching set calls from
 * those fields. Save has to run first, on the same context, and both need the same openGlEs value.
 * Restore without a Save would apply the field defaults, such as a viewport of zero size.
 */
#include "interface/UiGlState.h"

#include "render/GlApi.h"

namespace Lumora
{

namespace
{

void Set(GLenum capability, GLboolean on)
{
    if (on == GL_TRUE)
    {
        glEnable(capability);
    }
    else
    {
        glDisable(capability);
    }
}

} // namespace

void UiGlState::Save(bool openGlEs)
{
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    depthTest = glIsEnabled(GL_DEPTH_TEST);
    blend = glIsEnabled(GL_BLEND);
    cullFace = glIsEnabled(GL_CULL_FACE);
    scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    if (!openGlEs)
    {
        multisample = glIsEnabled(GL_MULTISAMPLE);
    }
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    // Read before unit 0 is selected, or the caller's unit would be lost: with GL_TEXTURE3 active,
    // that is kept, while the texture saved below is unit 0's.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
}

void UiGlState::Restore(bool openGlEs) const
{
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    Set(GL_DEPTH_TEST, depthTest);
    Set(GL_BLEND, blend);
    Set(GL_CULL_FACE, cullFace);
    Set(GL_SCISSOR_TEST, scissorTest);
    if (!openGlEs)
    {
        Set(GL_MULTISAMPLE, multisample);
    }
    glDepthMask(depthMask);
    glUseProgram(static_cast<GLuint>(program));
    glBindVertexArray(static_cast<GLuint>(vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    // Binds on whichever unit is active, so drawing since Save must leave unit 0 selected; the
    // caller's unit comes back only afterwards.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    // Colour and alpha factors may differ, so glBlendFunc could not restore both.
    glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                        static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
}

} // namespace Lumora

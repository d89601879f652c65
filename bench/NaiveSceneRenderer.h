/*
 * Init makes the shader programs, a fixed vertex buffer for the text and, above one sample, an
 * offscreen framebuffer; Draw then reads the world afresh each frame and draws sky, meshes and
 * text in that order, each over the last. The framebuffer name steers the whole path: zero means
 * the window, so Draw binds it either way and resolves only when it is not zero. An OpenGL context
 * must be current for Init, Draw and Release alike. Init has to succeed before Draw, and Release
 * has to run while that context still exists.
 */
#pragma once

// The plain way to draw a level, as a yardstick for the game's renderer: the same world drawn
// with nothing clever. A full-screen gradient mixed on every pixel, every solid mesh in its own
// draw call with its own uniforms (no culling, no instancing) and a plain diffuse light, a few
// lines of text as little squares, all into a 4x multisampled buffer that is resolved into the
// window at the end (or, at one sample a pixel, straight into the window, as the game draws on a
// software renderer). No dither, outlines, sprites, particles or gamma: the peer draws less than
// the game, never more, so beating it is not won by a slow yardstick.
#include "bench/shaders/NaiveShaders.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "render/GlApi.h"
#include "render/GlMeshCache.h"
#include "render/GlShaders.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Lumora
{

class NaiveSceneRenderer
{
  public:
    NaiveSceneRenderer() = default;
    // The object owns its OpenGL names, and a copy would delete the same names a second time.
    NaiveSceneRenderer(const NaiveSceneRenderer&) = delete;
    NaiveSceneRenderer& operator=(const NaiveSceneRenderer&) = delete;
    ~NaiveSceneRenderer() { Release(); }

    // `pixelSamples`: 4 for the multisampled buffer, 1 to draw into the window itself.
    bool Init(int drawableWidth, int drawableHeight, int pixelSamples = 4)
    {
        width = drawableWidth;
        height = drawableHeight;
        samples = pixelSamples;
        std::string error;
        litProgram =
            GlShaders::BuildProgram("naive lit", NaiveShaders::LitVertex, NaiveShaders::LitFragment, false, error);
        gradientProgram = GlShaders::BuildProgram("naive gradient", NaiveShaders::GradientVertex,
                                                  NaiveShaders::GradientFragment, false, error);
        textProgram =
            GlShaders::BuildProgram("naive text", NaiveShaders::TextVertex, NaiveShaders::TextFragment, false, error);
        // Programs that did build are kept on this path; Release, also run by the destructor,
        // deletes whichever are not zero.
        if (litProgram == 0 || gradientProgram == 0 || textProgram == 0)
        {
            std::fprintf(stderr, "naive renderer: %s\n", error.c_str());
            return false;
        }
        glGenVertexArrays(1, &emptyArray);
        // BuildText scales its squares by height, so the size must be stored before this call.
        BuildText();
        // With framebuffer left at zero, Draw goes straight to the window and skips the resolve.
        if (samples <= 1)
        {
            return true;
        }
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(2, renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
        // The count is fixed at 4, as samples only chooses between this buffer and the window.
        // Colour and depth must have the same count, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
        // On failure the names stay set, so Release still frees the framebuffer and both
        // renderbuffers.
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete)
        {
            std::fprintf(stderr, "naive renderer: no 4x multisampled framebuffer\n");
            return false;
        }
        return true;
    }

    void Release()
    {
        meshes.Release();
        // Going through pointers lets the loop zero the members themselves, so a second Release,
        // such as the destructor's after an explicit one, finds no program to delete.
        for (unsigned* program : {&litProgram, &gradientProgram, &textProgram})
        {
            if (*program != 0)
            {
                glDeleteProgram(*program);
                *program = 0;
            }
        }
        if (framebuffer != 0)
        {
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(2, renderbuffers);
            framebuffer = 0;
        }
        // Init makes the empty array and the text objects with no return between them, so this one
        // test covers all three.
        if (emptyArray != 0)
        {
            glDeleteVertexArrays(1, &emptyArray);
            glDeleteVertexArrays(1, &textArray);
            glDeleteBuffers(1, &textBuffer);
            emptyArray = textArray = textBuffer = 0;
        }
    }

    // Draws the world's first camera's view into the window's back buffer.
    void Draw(Engine::World& world)
    {
        using namespace Engine;
        const Camera* camera = nullptr;
        // Keeps the first camera that is not null. With none, the frame is still the gradient and
        // the text, without meshes.
        for (const Camera* c : world.Cameras().Items())
        {
            camera = camera != nullptr ? camera : c;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        // Both the clear and the later blit obey the scissor box, and the clear obeys the depth
        // mask, so these states are set before either.
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_MULTISAMPLE);
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        // The sky: a full-screen triangle, its colour mixed on every pixel.
        Color top(0.8f, 0.8f, 1.0f);
        Color bottom(1.0f, 0.9f, 0.9f);
        // The last visible gradient renderer wins; the colours above stand when there is none.
        for (Renderer* renderer : world.Renderers().Items())
        {
            if (renderer->IsVisible() && renderer->SharedMaterial() &&
                renderer->SharedMaterial()->Shader() == "gradient")
            {
                top = renderer->SharedMaterial()->GetColor(Engine::Material::TopColorProperty);
                bottom = renderer->SharedMaterial()->GetColor(Engine::Material::BottomColorProperty);
            }
        }
        // With the depth test off the triangle writes no depth either, so the meshes later test
        // against the cleared depth alone.
        glDisable(GL_DEPTH_TEST);
        // Culling stays off for the meshes too, so their back faces are also rasterised.
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(gradientProgram);
        glUniform4f(glGetUniformLocation(gradientProgram, "uTop"), top.r, top.g, top.b, 1.0f);
        glUniform4f(glGetUniformLocation(gradientProgram, "uBottom"), bottom.r, bottom.g, bottom.b, 1.0f);
        glUniform2f(glGetUniformLocation(gradientProgram, "uSize"), static_cast<float>(width),
                    static_cast<float>(height));
        // A core profile context needs a vertex array bound for any draw, even one that reads no
        // attributes.
        glBindVertexArray(emptyArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);

        if (camera != nullptr)
        {
            const Matrix4x4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glUseProgram(litProgram);
            glUniformMatrix4fv(glGetUniformLocation(litProgram, "uViewProjection"), 1, GL_FALSE, viewProjection.Data());
            for (Renderer* renderer : world.Renderers().Items())
            {
                // Renderers of other kinds give null here and are passed over.
                const auto* meshRenderer = dynamic_cast<const MeshRenderer*>(renderer);
                if (meshRenderer == nullptr || !renderer->IsVisible() || !renderer->SharedMaterial() ||
                    renderer->SharedMaterial()->Shader() == "gradient")
                {
                    continue;
                }
                const MeshFilter* filter = meshRenderer->GetMeshFilter();
                const GlMesh* mesh = filter != nullptr ? meshes.Get(filter->SharedMesh()) : nullptr;
                const Color color = renderer->SharedMaterial()->GetColor();
                // Blending is off in this pass, so see-through meshes are left out: an alpha of
                // 0.5 is skipped, 1.0 is drawn.
                if (mesh == nullptr || color.a < 0.999f)
                {
                    continue;
                }
                const Matrix4x4 model = Matrix4x4::LocalToWorld(renderer->GetTransform());
                glUniformMatrix4fv(glGetUniformLocation(litProgram, "uModel"), 1, GL_FALSE, model.Data());
                glUniform4f(glGetUniformLocation(litProgram, "uColor"), color.r, color.g, color.b, 1.0f);
                glBindVertexArray(mesh->vertexArray);
                // The indices come from the buffer recorded in the mesh's vertex array; the null
                // pointer is an offset of zero into it.
                glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
                // Counts only meshes that reach a draw call, not the sky, the text or skipped
                // renderers.
                ++drawn;
            }
        }

        // Text ignores depth, so it lies over every mesh however near.
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(textProgram);
        glUniform2f(glGetUniformLocation(textProgram, "uSize"), static_cast<float>(width), static_cast<float>(height));
        glBindVertexArray(textArray);
        for (const TextRun& run : textRuns)
        {
            glDrawArrays(GL_TRIANGLES, run.first, run.count);
        }

        if (framebuffer != 0)
        {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // Reading from a multisampled buffer requires equal source and target sizes, and
            // averages the samples into one. Depth is not copied, as nothing after this uses it.
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindVertexArray(0);
        glUseProgram(0);
    }

    // Meshes drawn since Init, one call each.
    long Drawn() const { return drawn; }

  private:
    // Both numbers count vertices, as glDrawArrays takes them, not floats.
    struct TextRun
    {
        int first = 0;
        int count = 0;
    };

    // Each string a run of squares from a 3 x 5 dot font, in pixels from the top left.
    void BuildText()
    {
        // Fifteen marks a digit, row by row from the top. In the pattern for 1, index 4 is column
        // 4 % 3 = 1 and row 4 / 3 = 1, and its mark is lit.
        static const char* const Digits[10] = {
            "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
            "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"};
        std::vector<float> corners;
        // Positions and dots both follow the height: at 960 the scale is 1, at 1920 a 14 pixel dot
        // becomes 28. The width plays no part.
        const float scale = static_cast<float>(height) / 960.0f;
        // x is a by-value copy that serves as the pen, moving four dots a character: three for the
        // glyph and one of space.
        auto addString = [&](const std::string& text, float x, float y, float dot)
        {
            const int first = static_cast<int>(corners.size() / 2);
            for (const char c : text)
            {
                // A character that is not a digit becomes a solid block, which also keeps the
                // table index within 0 to 9.
                const char* pattern = c >= '0' && c <= '9' ? Digits[c - '0'] : "111111111111111";
                for (int i = 0; i < 15; ++i)
                {
                    if (pattern[i] != '1')
                    {
                        continue;
                    }
                    const float x0 = x + static_cast<float>(i % 3) * dot;
                    const float y0 = y + static_cast<float>(i / 3) * dot;
                    // Squares fill nine tenths of a dot, so neighbours stay apart: a 14 pixel dot
                    // gives a 12.6 pixel square.
                    const float x1 = x0 + dot * 0.9f;
                    const float y1 = y0 + dot * 0.9f;
                    // Two triangles sharing the diagonal from x0, y0 to x1, y1: six corners of two
                    // floats each.
                    const float quad[12] = {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1};
                    corners.insert(corners.end(), quad, quad + 12);
                }
                x += dot * 4.0f;
            }
            // For "12" the digits light 8 and 11 squares, so this run is first 0, count 19 * 6 =
            // 114, and the next starts at 114.
            textRuns.push_back({first, static_cast<int>(corners.size() / 2) - first});
        };
        addString("12", 230.0f * scale, 60.0f * scale, 14.0f * scale);
        addString("0037", 40.0f * scale, 160.0f * scale, 8.0f * scale);
        addString("4096", 380.0f * scale, 160.0f * scale, 8.0f * scale);
        glGenVertexArrays(1, &textArray);
        glGenBuffers(1, &textBuffer);
        glBindVertexArray(textArray);
        glBindBuffer(GL_ARRAY_BUFFER, textBuffer);
        // OpenGL copies the data during this call, so the local vector may go when the method
        // returns.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // The vertex array records this layout along with the buffer bound now, so Draw only has
        // to bind textArray.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glBindVertexArray(0);
    }

    int width = 0;
    int height = 0;
    int samples = 4;
    unsigned litProgram = 0;
    unsigned gradientProgram = 0;
    unsigned textProgram = 0;
    unsigned framebuffer = 0;
    // Colour first, then depth; both are made and deleted together with the framebuffer.
    unsigned renderbuffers[2] = {};
    unsigned emptyArray = 0;
    unsigned textArray = 0;
    unsigned textBuffer = 0;
    std::vector<TextRun> textRuns;
    GlMeshCache meshes;
    // Nothing sets this back, so a figure for one run is the difference of two readings, divided
    // by its frames.
    long drawn = 0;
};

} // namespace Lumora

#pragma once

#include <string>

namespace Lumora
{

// The renderer's shader programs. Each program has one GLSL source, a file in render/shaders
// that the build embeds; the version line is put in front when it is built, "#version 330 core"
// on the desktop and "#version 300 es" for OpenGL ES 3.0 and WebGL 2 (DesktopHeader.glsl,
// EsHeader.glsl), so the same text serves every platform the game meets.
enum class GlProgram
{
    Lit,      // meshes: soft hemisphere, one light and a little rim; "unlit" is the same with lighting
              // off; and the darker outline behind lit meshes (one program less in the driver)
    Gradient, // the level's background
    Sprite,   // procedural sprites (the landing circle, shadows) and round soft particles, one instance
              // per particle
    Count
};

class GlShaders
{
  public:
    GlShaders() = default;
    GlShaders(const GlShaders&) = delete;
    GlShaders& operator=(const GlShaders&) = delete;
    ~GlShaders();

    // Builds every program for the current context. False with one message naming the program
    // and the driver's complaint; whatever was built is released again.
    bool Build(bool openGlEs, std::string& error);
    void Release();

    unsigned Id(GlProgram program) const { return programs[static_cast<int>(program)]; }
    static const char* Name(GlProgram program);

    // The text put in front of every source.
    static std::string Header(bool openGlEs);
    struct Source
    {
        const char* name = "";
        std::string vertex;
        std::string fragment;
    };
    // Builds programs from their vertex and fragment sources (without the version line). Every
    // shader is compiled and every program linked before any status is asked for: in a browser
    // each question waits for the GPU process, and a driver that compiles in parallel gets all
    // the work at once. Fills ids[0, count) and returns true; on failure every id is 0, `error`
    // names the first program that failed and why.
    static bool BuildPrograms(const Source* sources, int count, bool openGlEs, unsigned* ids, std::string& error);
    // One program the same way. Returns 0 and fills `error` on failure.
    static unsigned BuildProgram(const char* name, const std::string& vertexSource, const std::string& fragmentSource,
                                 bool openGlEs, std::string& error);
    static std::string VertexSource(GlProgram program);
    static std::string FragmentSource(GlProgram program);

  private:
    unsigned programs[static_cast<int>(GlProgram::Count)] = {};
};

} // namespace Lumora

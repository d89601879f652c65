/*
 * Turns the renderer's shader sources into linked GL programs. Build gathers a name and two
 * sources for each GlProgram value and hands them to BuildPrograms, which puts the version header
 * in front, issues every compile and link, and only then reads results. The ids land in the
 * programs array, indexed by enum value, where Id finds them and Release deletes them. Building
 * and deleting are GL calls, so the context that owns the programs must be current for both.
 */
#include "render/GlShaders.h"

#include "render/GlApi.h"
#include "render/shaders/RenderShaders.h"

#include <cstring>
#include <vector>

namespace Lumora
{

namespace
{

#ifndef GL_COMPLETION_STATUS_KHR
// Defined here only when the GL header has no such name, so the query in BuildPrograms compiles
// either way.
#define GL_COMPLETION_STATUS_KHR 0x91B1
#endif

// Whether the driver compiles in the background and answers "done yet?" without waiting. In the
// browser the page turns the extension on as it makes the context.
bool CompilesInParallel()
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        // A core profile has no single extension string to search, so the names are fetched one at
        // a time by index.
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name != nullptr && std::strcmp(name, "GL_KHR_parallel_shader_compile") == 0)
        {
            return true;
        }
    }
    return false;
}

std::string InfoLog(GLuint object, bool program)
{
    GLint length = 0;
    if (program)
    {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    else
    {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The length GL reports counts the closing zero. With no log it can be 0, and the minimum of
    // one zeroed char still makes data() a valid empty string.
    std::vector<char> buffer(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (program)
    {
        glGetProgramInfoLog(object, length, nullptr, buffer.data());
    }
    else
    {
        glGetShaderInfoLog(object, length, nullptr, buffer.data());
    }
    return buffer.data();
}

bool Compiled(GLuint shader)
{
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok == GL_TRUE;
}

// Issues the compile without checking it, since a status query here could wait on the driver. GL
// copies the text during glShaderSource, so the source may be a temporary. The caller owns the
// returned shader.
GLuint StartCompile(GLenum stage, const std::string& source)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// Keeps error messages to one line: "a\nb" gives "a". An empty log, or one that begins with a line
// break, gives the fallback text.
std::string FirstLine(const std::string& text)
{
    const size_t end = text.find('\n');
    std::string line = end == std::string::npos ? text : text.substr(0, end);
    return line.empty() ? std::string("no reason given") : line;
}

} // namespace

GlShaders::~GlShaders() { Release(); }

const char* GlShaders::Name(GlProgram program)
{
    switch (program)
    {
    case GlProgram::Lit:
        return "lit";
    case GlProgram::Gradient:
        return "gradient";
    case GlProgram::Sprite:
        return "sprite";
    case GlProgram::Count:
        break;
    }
    return "unknown";
}

std::string GlShaders::Header(bool openGlEs)
{
    return openGlEs ? RenderShaders::EsHeader : RenderShaders::DesktopHeader;
}

// A new GlProgram value needs a case here, in FragmentSource and in Name, and must stand before
// Count. Otherwise Build would pass on an empty source.
std::string GlShaders::VertexSource(GlProgram program)
{
    switch (program)
    {
    case GlProgram::Lit:
        return RenderShaders::MeshVertex;
    case GlProgram::Gradient:
        return RenderShaders::GradientVertex;
    case GlProgram::Sprite:
        return RenderShaders::SpriteVertex;
    case GlProgram::Count:
        break;
    }
    return {};
}

std::string GlShaders::FragmentSource(GlProgram program)
{
    switch (program)
    {
    case GlProgram::Lit:
        return RenderShaders::LitFragment;
    case GlProgram::Gradient:
        return RenderShaders::GradientFragment;
    case GlProgram::Sprite:
        return RenderShaders::SpriteFragment;
    case GlProgram::Count:
        break;
    }
    return {};
}

bool GlShaders::BuildPrograms(const Source* sources, int count, bool openGlEs, unsigned* ids, std::string& error)
{
    const std::string header = Header(openGlEs);
    struct Stages
    {
        GLuint vertex = 0;
        GLuint fragment = 0;
    };
    // Remembers both shader ids of each program, so the second loop can read their logs and free
    // them.
    std::vector<Stages> stages(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        Stages& s = stages[static_cast<size_t>(i)];
        s.vertex = StartCompile(GL_VERTEX_SHADER, header + sources[i].vertex);
        s.fragment = StartCompile(GL_FRAGMENT_SHADER, header + sources[i].fragment);
        ids[i] = glCreateProgram();
        glAttachShader(ids[i], s.vertex);
        glAttachShader(ids[i], s.fragment);
        glLinkProgram(ids[i]);
    }
    if (CompilesInParallel())
    {
        // The driver's threads finish the links; asking for their results before that would
        // wait on each in turn.
        for (int i = 0; i < count; ++i)
        {
            GLint done = GL_FALSE;
            while (done != GL_TRUE)
            {
                glGetProgramiv(ids[i], GL_COMPLETION_STATUS_KHR, &done);
            }
        }
    }
    bool ok = true;
    for (int i = 0; i < count; ++i)
    {
        const Stages& s = stages[static_cast<size_t>(i)];
        GLint linked = GL_FALSE;
        // After the first failure no more statuses are asked for, but the loop runs on to free the
        // remaining shaders. If the second of three programs fails, the third is never queried and
        // the error stays the second's.
        if (ok)
        {
            // A program cannot link with a shader that failed to compile, so this one query covers
            // both stages and the link.
            glGetProgramiv(ids[i], GL_LINK_STATUS, &linked);
        }
        if (ok && linked != GL_TRUE)
        {
            // Only now the logs: the stage that did not compile, or else the link's complaint.
            ok = false;
            const std::string name = sources[i].name;
            if (!Compiled(s.vertex))
            {
                error = name + " vertex shader: " + FirstLine(InfoLog(s.vertex, false));
            }
            else if (!Compiled(s.fragment))
            {
                error = name + " fragment shader: " + FirstLine(InfoLog(s.fragment, false));
            }
            else
            {
                error = name + " program: " + FirstLine(InfoLog(ids[i], true));
            }
        }
        // Detached, the shader objects really go, and with them the compiler's copy of their
        // code (an attached shader lives as long as its program).
        glDetachShader(ids[i], s.vertex);
        glDetachShader(ids[i], s.fragment);
        glDeleteShader(s.vertex);
        glDeleteShader(s.fragment);
    }
    if (!ok)
    {
        // All or nothing: programs that did link are deleted too, so the caller never holds a
        // partial set.
        for (int i = 0; i < count; ++i)
        {
            glDeleteProgram(ids[i]);
            ids[i] = 0;
        }
    }
    return ok;
}

unsigned GlShaders::BuildProgram(const char* name, const std::string& vertexSource, const std::string& fragmentSource,
                                 bool openGlEs, std::string& error)
{
    const Source source{name, vertexSource, fragmentSource};
    unsigned id = 0;
    return BuildPrograms(&source, 1, openGlEs, &id, error) ? id : 0;
}

bool GlShaders::Build(bool openGlEs, std::string& error)
{
    // The new ids overwrite the array, so programs from an earlier Build must be deleted first or
    // their ids would be lost.
    Release();
    constexpr int count = static_cast<int>(GlProgram::Count);
    Source sources[count];
    for (int i = 0; i < count; ++i)
    {
        const GlProgram program = static_cast<GlProgram>(i);
        sources[i] = {Name(program), VertexSource(program), FragmentSource(program)};
    }
    return BuildPrograms(sources, count, openGlEs, programs, error);
}

// Zeroing each id makes a second call harmless, as when the destructor follows an explicit
// Release.
void GlShaders::Release()
{
    for (unsigned& program : programs)
    {
        if (program != 0)
        {
            glDeleteProgram(program);
            program = 0;
        }
    }
}

} // namespace Lumora

#include "render/GlShaders.h"

#include "render/GlApi.h"

#include <cstring>
#include <vector>

namespace Lumora
{

namespace
{

// Vertex inputs follow GlMeshCache's layout: 0 position, 1 normal, 2 colour, 3 uv, 4 the
// outline direction (the normals of every corner sharing a position, averaged). Meshes are drawn
// instanced: every copy of one mesh in one draw, each with its own placement (5-8), normal
// matrix (9-11), colour (12) and lighting switch (13). A software renderer spends more on each
// draw call than on the few hundred corners of a platform.
const char* const MeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 4) in vec3 aOutlineNormal;
layout(location = 5) in vec4 aModel0;
layout(location = 6) in vec4 aModel1;
layout(location = 7) in vec4 aModel2;
layout(location = 8) in vec4 aModel3;
layout(location = 9) in vec3 aNormal0;
layout(location = 10) in vec3 aNormal1;
layout(location = 11) in vec3 aNormal2;
layout(location = 12) in vec4 aInstanceColor;
layout(location = 13) in float aUnlit;

uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform float uOutlineWidth;

out vec3 vNormal;
out vec3 vWorldPosition;
out vec4 vColor;
flat out vec4 vInstanceColor;
flat out float vUnlit;

void main()
{
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    mat3 normalMatrix = mat3(aNormal0, aNormal1, aNormal2);
    vec4 world = model * vec4(aPosition, 1.0);
    if (uOutlineWidth > 0.0)
    {
        // The outline: pushed out by a width that grows with distance, so the line stays as
        // thin on screen near the camera as far from it.
        vec3 outward = normalize(normalMatrix * aOutlineNormal);
        world.xyz += outward * (uOutlineWidth * distance(world.xyz, uCameraPosition));
    }
    vNormal = normalMatrix * aNormal;
    vWorldPosition = world.xyz;
    vColor = aColor;
    vInstanceColor = aInstanceColor;
    vUnlit = aUnlit;
    gl_Position = uViewProjection * world;
}
)";

const char* const LitFragment = R"(
in vec3 vNormal;
in vec3 vWorldPosition;
in vec4 vColor;
// Colours arrive in linear light; the result is encoded for the display at the end.
flat in vec4 vInstanceColor;
flat in float vUnlit;

uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uRimColor;
// 1 while drawing outlines: their colour arrives already encoded for the display (one colour
// per mesh, so the encoding is done once on the CPU rather than for every pixel).
uniform float uOutline;

layout(location = 0) out vec4 fragColor;

void main()
{
    if (uOutline > 0.5)
    {
        fragColor = vInstanceColor;
        return;
    }
    vec4 tint = vInstanceColor;
    vec3 albedo = tint.rgb * vColor.rgb;
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCameraPosition - vWorldPosition);

    // Wrapped diffuse keeps the shaded sides soft instead of black.
    float wrapped = clamp((dot(n, uLightDirection) + 0.4) / 1.4, 0.0, 1.0);
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 halfway = normalize(uLightDirection + toEye);
    // Whole powers by multiplying: a software renderer's pow() is a logarithm and an
    // exponential, and these two ran on every pixel of every platform.
    float h2 = max(dot(n, halfway), 0.0);
    h2 *= h2;
    float h8 = h2 * h2;
    h8 *= h8;
    float h32 = h8 * h8;
    h32 *= h32;
    float specular = h32 * h8 * 0.10;
    float facing = max(dot(n, toEye), 0.0);
    // Rim light comes from the sky: it lifts the silhouette's upper edges, not the undersides.
    float away = (1.0 - facing) * (1.0 - facing);
    float rim = away * away * clamp(n.y * 0.5 + 0.5, 0.0, 1.0);

    vec3 lit = albedo * (ambient + uLightColor * wrapped);
    // Shade keeps its colour: a pastel in shadow turns deeper, not grey.
    float luma = dot(lit, vec3(0.2126, 0.7152, 0.0722));
    lit = max(mix(vec3(luma), lit, 1.0 + 0.45 * (1.0 - wrapped)), 0.0);
    lit += vec3(specular) + uRimColor * rim;
    vec3 color = mix(lit, albedo, vUnlit);
    // A gentle shoulder instead of a hard clip keeps bright pastels from flattening out.
    color = color / (1.0 + max(color - 0.85, 0.0) * 0.9);
    fragColor = vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2)), tint.a * vColor.a);
}
)";

// The background covers every pixel of the screen, so its fragment shader is kept to the least:
// the colour is mixed at the corners (a straight mix along the quad is the same per pixel) and
// the dither is interleaved gradient noise, a few multiplies instead of a sine.
const char* const GradientVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uViewProjection;
// Display colours, as the designer picked them.
uniform vec4 uTopColor;
uniform vec4 uBottomColor;
uniform float uShade;

out vec3 vColor;

void main()
{
    vColor = mix(uBottomColor.rgb, uTopColor.rgb, clamp(aUv.y, 0.0, 1.0)) * uShade;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

const char* const GradientFragment = R"(
in vec3 vColor;

layout(location = 0) out vec4 fragColor;

void main()
{
    // A wide, gentle gradient shows 8-bit bands; a speck of noise hides them.
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5;
    fragColor = vec4(vColor + noise / 255.0, 1.0);
}
)";

// Sprites and particles share one program (a program costs the driver several MiB): a sprite
// is a placed unit quad coloured by a uniform, a particle one of many camera-facing quads with
// its own centre, size and colour (uParticles 1).
const char* const SpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
// Particles: the centre and size, and the colour, of each (per instance).
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aParticleColor;
layout(location = 3) in vec2 aUv;

uniform int uParticles;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec4 uColor;

out vec2 vUv;
out vec4 vColor;

void main()
{
    if (uParticles == 1)
    {
        // Spread in view space, so every particle faces the camera.
        vec4 viewPosition = uView * vec4(aCenterSize.xyz, 1.0);
        viewPosition.xy += aPosition.xy * (aCenterSize.w * 0.5);
        vUv = aPosition.xy * 0.5 + 0.5;
        vColor = aParticleColor;
        gl_Position = uProjection * viewPosition;
    }
    else
    {
        vUv = aUv;
        vColor = uColor;
        gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
    }
}
)";

const char* const SpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;

// 0: the "circle" picture, a soft ring around a faint disc; 1: any other, a rounded card;
// 2: a soft shadow blob; 3: a particle, a round soft dot with a lighter core.
uniform int uShape;

layout(location = 0) out vec4 fragColor;

void main()
{
    vec2 p = vUv * 2.0 - 1.0;
    vec3 color = vColor.rgb;
    float coverage;
    if (uShape == 3)
    {
        float r = length(p);
        coverage = 1.0 - smoothstep(0.45, 1.0, r);
        // A lighter core reads as a little glowing dot rather than a flat disc.
        color = mix(color, vec3(1.0), 0.35 * (1.0 - smoothstep(0.0, 0.5, r)));
    }
    else if (uShape == 0)
    {
        float r = length(p);
        float edge = fwidth(r) * 1.5;
        float outside = 1.0 - smoothstep(0.97 - edge, 0.97, r);
        float ring = outside * smoothstep(0.74 - edge, 0.74, r);
        float disc = outside * (0.12 + 0.18 * r * r);
        coverage = max(ring, disc);
    }
    else if (uShape == 2)
    {
        float r = length(p);
        coverage = exp(-3.0 * r * r) * (1.0 - smoothstep(0.7, 1.0, r));
    }
    else
    {
        vec2 q = abs(p) - vec2(0.8);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - 0.18;
        float edge = fwidth(d) * 1.5;
        coverage = 1.0 - smoothstep(-edge, 0.0, d);
    }
    fragColor = vec4(color, vColor.a * coverage);
}
)";

#ifndef GL_COMPLETION_STATUS_KHR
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

GLuint StartCompile(GLenum stage, const std::string& source)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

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
    return openGlEs ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

std::string GlShaders::VertexSource(GlProgram program)
{
    switch (program)
    {
    case GlProgram::Lit:
        return MeshVertex;
    case GlProgram::Gradient:
        return GradientVertex;
    case GlProgram::Sprite:
        return SpriteVertex;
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
        return LitFragment;
    case GlProgram::Gradient:
        return GradientFragment;
    case GlProgram::Sprite:
        return SpriteFragment;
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
        if (ok)
        {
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

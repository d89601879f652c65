#include "render/GlShaders.h"

#include "render/GlApi.h"

#include <vector>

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

bool CompileStage(GLenum stage, const std::string& source, std::string& log, GLuint& shader)
{
    shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
    {
        return true;
    }
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> buffer(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, buffer.data());
    log = buffer.data();
    glDeleteShader(shader);
    shader = 0;
    return false;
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

unsigned GlShaders::BuildProgram(const char* name, const std::string& vertexSource, const std::string& fragmentSource,
                                 bool openGlEs, std::string& error)
{
    const std::string header = Header(openGlEs);
    std::string log;
    GLuint vertex = 0;
    GLuint fragment = 0;
    if (!CompileStage(GL_VERTEX_SHADER, header + vertexSource, log, vertex))
    {
        error = std::string(name) + " vertex shader: " + FirstLine(log);
        return 0;
    }
    if (!CompileStage(GL_FRAGMENT_SHADER, header + fragmentSource, log, fragment))
    {
        glDeleteShader(vertex);
        error = std::string(name) + " fragment shader: " + FirstLine(log);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Detached, the shader objects really go, and with them the compiler's copy of their code
    // (an attached shader lives as long as its program).
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
        glGetProgramInfoLog(program, length, nullptr, text.data());
        error = std::string(name) + " program: " + FirstLine(text.data());
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool GlShaders::Build(bool openGlEs, std::string& error)
{
    Release();
    for (int i = 0; i < static_cast<int>(GlProgram::Count); ++i)
    {
        const GlProgram program = static_cast<GlProgram>(i);
        programs[i] = BuildProgram(Name(program), VertexSource(program), FragmentSource(program), openGlEs, error);
        if (programs[i] == 0)
        {
            Release();
            return false;
        }
    }
    return true;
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

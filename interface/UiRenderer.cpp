#include "interface/UiRenderer.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/ScrollRect.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "engine/World.h"
#include "render/GlApi.h"
#include "render/GlShaders.h"

#include <algorithm>
#include <cctype>
#include <cmath>

using namespace Engine;

namespace
{

// How much a held button shrinks, with everything drawn on it.
constexpr float PressedScale = 0.96f;

// Sprite names with a vector icon, in the order of the shader's icon numbers (1 onwards).
const std::vector<std::string> IconTable = {
    "circle", "frame",     "coin",  "star",      "gear", "home",      "play",    "share",
    "sound",  "sound_off", "music", "music_off", "gift", "character", "close",   "replay",
    "lock",   "check",     "video", "back",      "next", "ball",      "twitter", "facebook",
};
constexpr int CircleIcon = 1;

const char* const ShapeVertexBody = R"(
layout(location = 0) in vec2 a_corner;
uniform vec2 u_viewSize;
uniform vec4 u_quad;
out vec2 v_px;
void main()
{
    v_px = u_quad.xy + a_corner * u_quad.zw;
    gl_Position = vec4(v_px / u_viewSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Every distance below is signed: negative inside the shape. Icons are drawn in a square of
// side 2 around the rectangle's centre, y up, and `k` is pixels per icon unit, so 0.5 - d * k is
// the pixel's coverage with a one pixel soft edge.
const char* const ShapeFragmentBody = R"(
in vec2 v_px;
out vec4 o_color;
uniform vec4 u_rect;
uniform float u_radius;
uniform vec4 u_color;
uniform int u_icon;
uniform vec4 u_fill;
uniform float u_softness;
uniform float u_lip;

const float PI = 3.14159265;

float cover(float d, float k) { return clamp(0.5 - d * k, 0.0, 1.0); }

float sdBox(vec2 p, vec2 b)
{
    vec2 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}

float sdRoundBox(vec2 p, vec2 b, float r) { return sdBox(p, b - vec2(r)) - r; }

#ifdef SHAPE_ICONS
float sdSegment(vec2 p, vec2 a, vec2 b)
{
    vec2 pa = p - a;
    vec2 ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}

float sdTriangle(vec2 p, vec2 p0, vec2 p1, vec2 p2)
{
    vec2 e0 = p1 - p0;
    vec2 e1 = p2 - p1;
    vec2 e2 = p0 - p2;
    vec2 v0 = p - p0;
    vec2 v1 = p - p1;
    vec2 v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}

// A five-pointed star pointing up; rf is the inner radius as a share of the outer one.
float sdStar5(vec2 p, float r, float rf)
{
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

// A stroke along the circle of radius ra, half width rb, spanning `aperture` radians either side
// of the direction `angle`, with round ends.
float sdArc(vec2 p, float angle, float aperture, float ra, float rb)
{
    float c = cos(angle);
    float s = sin(angle);
    vec2 q = vec2(abs(-s * p.x + c * p.y), c * p.x + s * p.y);
    vec2 sc = vec2(sin(aperture), cos(aperture));
    return ((sc.y * q.x > sc.x * q.y) ? length(q - sc * ra) : abs(length(q) - ra)) - rb;
}

// A stretched circle: not a true distance away from the edge, but exact enough there for a
// one pixel soft edge and free of the singular centre of the exact formulas.
float sdEllipse(vec2 p, vec2 ab) { return (length(p / ab) - 1.0) * min(ab.x, ab.y); }

vec2 rotate(vec2 p, float a)
{
    float c = cos(a);
    float s = sin(a);
    return vec2(c * p.x + s * p.y, -s * p.x + c * p.y);
}

float sdSpeaker(vec2 p)
{
    float d = sdRoundBox(p - vec2(-0.62, 0.0), vec2(0.2, 0.25), 0.05);
    d = min(d, sdTriangle(p, vec2(-0.47, 0.25), vec2(-0.06, 0.66), vec2(-0.06, -0.66)));
    d = min(d, sdTriangle(p, vec2(-0.47, 0.25), vec2(-0.06, -0.66), vec2(-0.47, -0.25)));
    return d - 0.02;
}

float sdNotes(vec2 p)
{
    float d = sdEllipse(rotate(p - vec2(-0.46, -0.56), 0.35), vec2(0.27, 0.19));
    d = min(d, sdEllipse(rotate(p - vec2(0.5, -0.42), 0.35), vec2(0.27, 0.19)));
    d = min(d, sdBox(p - vec2(-0.235, 0.06), vec2(0.055, 0.6)));
    d = min(d, sdBox(p - vec2(0.725, 0.2), vec2(0.055, 0.6)));
    d = min(d, sdSegment(p, vec2(-0.24, 0.6), vec2(0.72, 0.74)) - 0.11);
    return d;
}

// Cuts a diagonal bar through an icon, with a gap either side so the bar reads on any colour.
float withSlash(float d, vec2 p)
{
    float slash = sdSegment(p, vec2(-0.82, 0.82), vec2(0.82, -0.82));
    return min(max(d, -(slash - 0.17)), slash - 0.075);
}

vec4 icon(int id, vec2 p, float k)
{
    float d = 1.0;
    if (id == 2) // frame: a ring at the edge
    {
        d = abs(length(p) - 0.92) - 0.08;
    }
    else if (id == 3) // coin: gold with a rim, an engraved star and a shine
    {
        float r = length(p);
        vec3 rim = vec3(0.87, 0.55, 0.08);
        vec3 face = mix(vec3(0.98, 0.69, 0.10), vec3(1.0, 0.88, 0.34), clamp(p.y * 0.5 + 0.5, 0.0, 1.0));
        vec3 col = mix(rim, face, cover(r - 0.76, k));
        col = mix(col, vec3(0.91, 0.60, 0.09), 0.85 * cover(abs(r - 0.62) - 0.035, k));
        col = mix(col, vec3(1.0, 0.95, 0.62), cover(sdStar5(p + vec2(0.0, 0.04), 0.4, 0.5) - 0.02, k));
        col = mix(col, vec3(0.66, 0.38, 0.04), cover(0.9 - r, k));
        col = mix(col, vec3(1.0), 0.45 * cover(sdEllipse(rotate(p - vec2(-0.42, 0.42), 0.8), vec2(0.2, 0.09)), k));
        return vec4(col, cover(r - 0.97, k));
    }
    else if (id == 4) // star
    {
        d = sdStar5(p + vec2(0.0, 0.06), 0.9, 0.5) - 0.06;
    }
    else if (id == 5) // gear
    {
        float r = length(p);
        float a = atan(p.y, p.x);
        float tooth = clamp(cos(a * 8.0) * 2.6 + 0.5, -1.0, 1.0) * 0.5 + 0.5;
        d = max(r - mix(0.66, 0.94, tooth), 0.3 - r);
        // The teeth are drawn from an angle, not a true distance: measure the edge on screen.
        float w = length(vec2(dFdx(d), dFdy(d)));
        return vec4(1.0, 1.0, 1.0, clamp(0.5 - d / max(w, 1e-5), 0.0, 1.0));
    }
    else if (id == 6) // home
    {
        d = sdTriangle(p, vec2(-0.9, 0.08), vec2(0.0, 0.88), vec2(0.9, 0.08)) - 0.05;
        d = min(d, sdBox(p - vec2(0.0, -0.42), vec2(0.62, 0.5)));
        d = max(d, -sdRoundBox(p - vec2(0.0, -0.6), vec2(0.18, 0.34), 0.08));
    }
    else if (id == 7) // play
    {
        d = sdTriangle(p, vec2(-0.42, 0.68), vec2(0.72, 0.0), vec2(-0.42, -0.68)) - 0.1;
    }
    else if (id == 8) // share: three dots joined
    {
        vec2 a = vec2(0.5, 0.6);
        vec2 b = vec2(-0.52, 0.0);
        vec2 c = vec2(0.5, -0.6);
        d = min(min(length(p - a), length(p - b)), length(p - c)) - 0.25;
        d = min(d, min(sdSegment(p, a, b), sdSegment(p, b, c)) - 0.075);
    }
    else if (id == 9) // sound: speaker and two waves
    {
        d = sdSpeaker(p);
        d = min(d, sdArc(p - vec2(-0.1, 0.0), 0.0, 0.85, 0.44, 0.075));
        d = min(d, sdArc(p - vec2(-0.1, 0.0), 0.0, 0.85, 0.74, 0.075));
    }
    else if (id == 10) // sound off: speaker and a cross
    {
        d = sdSpeaker(p);
        d = min(d, sdSegment(p, vec2(0.22, -0.26), vec2(0.74, 0.26)) - 0.08);
        d = min(d, sdSegment(p, vec2(0.22, 0.26), vec2(0.74, -0.26)) - 0.08);
    }
    else if (id == 11) // music: two beamed notes
    {
        d = sdNotes(p);
    }
    else if (id == 12) // music off
    {
        d = withSlash(sdNotes(p), p);
    }
    else if (id == 13) // gift: box, lid, ribbon and bow
    {
        d = sdRoundBox(p - vec2(0.0, -0.4), vec2(0.68, 0.5), 0.06);
        d = min(d, sdRoundBox(p - vec2(0.0, 0.2), vec2(0.82, 0.16), 0.06));
        d = max(d, -sdBox(p, vec2(0.07, 1.0)));
        d = min(d, abs(sdEllipse(rotate(p - vec2(-0.24, 0.58), -0.45), vec2(0.24, 0.15))) - 0.065);
        d = min(d, abs(sdEllipse(rotate(p - vec2(0.24, 0.58), 0.45), vec2(0.24, 0.15))) - 0.065);
    }
    else if (id == 14) // character: head and shoulders
    {
        float head = length(p - vec2(0.0, 0.42)) - 0.32;
        float body = sdRoundBox(p - vec2(0.0, -0.62), vec2(0.66, 0.4), 0.38);
        body = max(body, -(length(p - vec2(0.0, 0.42)) - 0.42));
        body = max(body, -(p.y + 0.92));
        d = min(head, body);
    }
    else if (id == 15) // close
    {
        d = min(sdSegment(p, vec2(-0.58, -0.58), vec2(0.58, 0.58)), sdSegment(p, vec2(-0.58, 0.58), vec2(0.58, -0.58)));
        d -= 0.13;
    }
    else if (id == 16) // replay: an open circle turning anticlockwise, the arrowhead at the top
    {
        float head = 1.4;
        float gap = 1.0;
        d = sdArc(p, head - PI + 0.5 * gap, PI - 0.5 * gap, 0.6, 0.1);
        vec2 n = vec2(cos(head), sin(head));
        vec2 t = vec2(-n.y, n.x);
        vec2 e = 0.6 * n;
        d = min(d, sdTriangle(p, e + n * 0.3, e + t * 0.36, e - n * 0.3) - 0.03);
    }
    else if (id == 17) // lock
    {
        float shackle = abs(length(p - vec2(0.0, 0.2)) - 0.36) - 0.1;
        shackle = max(shackle, -(p.y - 0.2));
        shackle = min(shackle, min(sdSegment(p, vec2(-0.36, 0.2), vec2(-0.36, -0.1)),
                                   sdSegment(p, vec2(0.36, 0.2), vec2(0.36, -0.1))) - 0.1);
        d = min(shackle, sdRoundBox(p - vec2(0.0, -0.42), vec2(0.64, 0.46), 0.12));
        float hole = min(length(p - vec2(0.0, -0.32)) - 0.13, sdBox(p - vec2(0.0, -0.5), vec2(0.055, 0.17)));
        d = max(d, -hole);
    }
    else if (id == 18) // check
    {
        d = min(sdSegment(p, vec2(-0.62, 0.02), vec2(-0.18, -0.44)), sdSegment(p, vec2(-0.18, -0.44), vec2(0.66, 0.5)));
        d -= 0.13;
    }
    else if (id == 19) // video: a camera with a play mark
    {
        d = sdRoundBox(p - vec2(-0.2, 0.0), vec2(0.56, 0.44), 0.14);
        d = min(d, sdTriangle(p, vec2(0.3, 0.0), vec2(0.92, 0.42), vec2(0.92, -0.42)) - 0.03);
        d = max(d, -sdTriangle(p, vec2(-0.36, 0.22), vec2(0.0, 0.0), vec2(-0.36, -0.22)));
    }
    else if (id == 20 || id == 21) // back and next arrows
    {
        vec2 q = id == 20 ? p : vec2(-p.x, p.y);
        d = sdSegment(q, vec2(-0.6, 0.0), vec2(0.66, 0.0));
        d = min(d, sdSegment(q, vec2(-0.64, 0.0), vec2(-0.1, 0.54)));
        d = min(d, sdSegment(q, vec2(-0.64, 0.0), vec2(-0.1, -0.54)));
        d -= 0.12;
    }
    else if (id == 22) // ball: a lit sphere
    {
        float r = length(p);
        float light = clamp(1.0 - length(p - vec2(-0.38, 0.42)) / 1.5, 0.0, 1.0);
        vec3 col = vec3(0.5 + 0.62 * light);
        col += vec3(0.5) * (1.0 - smoothstep(0.0, 0.22, length(p - vec2(-0.34, 0.4))));
        return vec4(col, cover(r - 0.97, k));
    }
    else if (id == 23) // twitter: a small bird
    {
        d = sdEllipse(rotate(p - vec2(-0.02, -0.12), 0.42), vec2(0.6, 0.36));
        d = min(d, length(p - vec2(0.42, 0.3)) - 0.25);
        d = min(d, sdTriangle(p, vec2(0.6, 0.44), vec2(0.94, 0.46), vec2(0.62, 0.24)));
        d = min(d, sdTriangle(p, vec2(-0.02, 0.06), vec2(-0.62, 0.66), vec2(-0.36, -0.06)) - 0.05);
        d = min(d, sdTriangle(p, vec2(-0.42, -0.2), vec2(-0.94, -0.1), vec2(-0.52, -0.44)) - 0.02);
    }
    else if (id == 24) // facebook: a lower-case f
    {
        d = sdBox(p - vec2(-0.05, -0.23), vec2(0.13, 0.65));
        d = min(d, sdArc(p - vec2(0.3, 0.42), 0.75 * PI, 0.25 * PI, 0.35, 0.13));
        d = min(d, sdBox(p - vec2(0.4, 0.77), vec2(0.1, 0.13)));
        d = min(d, sdBox(p - vec2(0.05, 0.12), vec2(0.38, 0.11)));
    }
    return vec4(1.0, 1.0, 1.0, cover(d, k));
}

#endif

#ifdef SHAPE_FILL
// How much of the pixel the fill amount leaves showing.
float fillMask(vec2 px)
{
    int method = int(u_fill.x + 0.5);
    if (method == 0)
    {
        return 1.0;
    }
    float amount = u_fill.y;
    int origin = int(u_fill.z + 0.5);
    vec2 lo = u_rect.xy - u_rect.zw;
    vec2 size = u_rect.zw * 2.0;
    if (method == 1)
    {
        if (origin == 1)
        {
            return clamp(px.x - (lo.x + size.x * (1.0 - amount)) + 0.5, 0.0, 1.0);
        }
        return clamp(lo.x + size.x * amount - px.x + 0.5, 0.0, 1.0);
    }
    if (method == 2)
    {
        if (origin == 3)
        {
            return clamp(px.y - (lo.y + size.y * (1.0 - amount)) + 0.5, 0.0, 1.0);
        }
        return clamp(lo.y + size.y * amount - px.y + 0.5, 0.0, 1.0);
    }
    if (amount >= 1.0)
    {
        return 1.0;
    }
    vec2 v = px - u_rect.xy;
    vec2 start = origin == 0 ? vec2(-1.0, 0.0) : origin == 1 ? vec2(1.0, 0.0) : origin == 2 ? vec2(0.0, -1.0) : vec2(0.0, 1.0);
    float turn = atan(start.y, start.x) - atan(v.y, v.x);
    if (u_fill.w < 0.5)
    {
        turn = -turn;
    }
    float f = fract(turn / (2.0 * PI));
    float arc = 2.0 * PI * length(v);
    return clamp((amount - f) * arc + 0.5, 0.0, 1.0) * clamp(f * arc + 0.5, 0.0, 1.0);
}
#endif

void main()
{
    vec2 p = v_px - u_rect.xy;
    vec2 h = u_rect.zw;
#ifdef SHAPE_SHADOW
    float sd = sdRoundBox(p, h, u_radius);
    float a = u_color.a * (1.0 - smoothstep(-u_softness, u_softness, sd));
    o_color = vec4(0.0, 0.0, 0.0, a);
#else
#ifdef SHAPE_ICONS
    float side = max(min(h.x, h.y), 0.5);
    vec4 ink = icon(u_icon, p / side, side);
    // The coin keeps its own gold: a tint only darkens it, as a pressed or disabled look does.
    vec3 tint = u_icon == 3 ? vec3(max(max(u_color.r, u_color.g), u_color.b)) : u_color.rgb;
#else
    vec4 ink = vec4(1.0, 1.0, 1.0, cover(sdRoundBox(p, h, u_radius), 1.0));
    if (u_radius > 0.0)
    {
        // Light from above: rounded panels and buttons look moulded rather than printed.
        ink.rgb *= mix(0.95, 1.045, clamp(p.y / max(h.y, 1.0) * 0.5 + 0.5, 0.0, 1.0));
    }
    if (u_lip > 0.0)
    {
        ink.rgb *= mix(1.0, 0.8, clamp(u_lip - h.y - p.y + 0.5, 0.0, 1.0));
    }
    vec3 tint = u_color.rgb;
#endif
#ifdef SHAPE_FILL
    float a = ink.a * fillMask(v_px) * u_color.a;
#else
    float a = ink.a * u_color.a;
#endif
    o_color = vec4(min(ink.rgb * tint, vec3(1.0)) * a, a);
#endif
}
)";

const char* const TextVertexBody = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
uniform vec2 u_viewSize;
uniform vec2 u_offset;
out vec2 v_uv;
void main()
{
    v_uv = a_uv;
    gl_Position = vec4((a_position + u_offset) / u_viewSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The atlas holds distances to the outline; one screen pixel of distance is u_fieldPerPixel of
// it, which turns the distance into a coverage with a one pixel soft edge at any size. The
// shadow pass widens the edge and grows the letters a little.
const char* const TextFragmentBody = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_atlas;
uniform vec4 u_color;
uniform float u_fieldPerPixel;
uniform float u_softness;
void main()
{
    float d = texture(u_atlas, v_uv).r;
    float w = u_fieldPerPixel * (1.0 + u_softness);
    float a = clamp((d - 0.5 + u_fieldPerPixel * u_softness * 0.5) / w + 0.5, 0.0, 1.0) * u_color.a;
    o_color = vec4(u_color.rgb * a, a);
}
)";

bool IsUnder(const GameObject& object, const GameObject& ancestor)
{
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent())
    {
        if (&t->GetGameObject() == &ancestor)
        {
            return true;
        }
    }
    return false;
}

#if !defined(__EMSCRIPTEN__)
// The GL state the pass changes, so the frame around it finds everything as it left it. Not in a
// browser: there each query of GL state waits for the GPU process (under SwiftShader the
// queries took most of a frame), so the pass leaves its own state behind and the renderer sets
// all of its own at the start of each frame, as it does anyway.
struct SavedState
{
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

    void Save()
    {
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        blend = glIsEnabled(GL_BLEND);
        cullFace = glIsEnabled(GL_CULL_FACE);
        scissorTest = glIsEnabled(GL_SCISSOR_TEST);
#if !defined(__EMSCRIPTEN__)
        multisample = glIsEnabled(GL_MULTISAMPLE);
#endif
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
    }

    static void Set(GLenum capability, GLboolean on)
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

    void Restore() const
    {
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
        Set(GL_DEPTH_TEST, depthTest);
        Set(GL_BLEND, blend);
        Set(GL_CULL_FACE, cullFace);
        Set(GL_SCISSOR_TEST, scissorTest);
#if !defined(__EMSCRIPTEN__)
        Set(GL_MULTISAMPLE, multisample);
#endif
        glDepthMask(depthMask);
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                            static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
    }
};
#endif

float Luminance(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

} // namespace

UiRenderer::~UiRenderer() { ReleaseGl(); }

const std::vector<std::string>& UiRenderer::IconNames() { return IconTable; }

int UiRenderer::IconId(std::string_view name)
{
    if (name.empty())
    {
        return 0;
    }
    for (std::size_t i = 0; i < IconTable.size(); ++i)
    {
        const std::string& icon = IconTable[i];
        if (icon.size() == name.size() && std::equal(icon.begin(), icon.end(), name.begin(),
                                                     [](char a, char b) {
                                                         return std::tolower(static_cast<unsigned char>(a)) ==
                                                                std::tolower(static_cast<unsigned char>(b));
                                                     }))
        {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

bool UiRenderer::HasIcon(std::string_view name) { return IconId(name) != 0; }

std::string UiRenderer::ShaderText(Shader shader, bool gles) { return GlShaders::Header(gles) + ShaderBody(shader); }

std::string UiRenderer::ShaderBody(Shader shader)
{
    std::string text;
    switch (shader)
    {
    case Shader::ShapeVertex:
        text += ShapeVertexBody;
        break;
    case Shader::ShapeFragment:
        text += "#define SHAPE_ICONS 1\n#define SHAPE_FILL 1\n";
        text += ShapeFragmentBody;
        break;
    case Shader::ShapePlainFragment:
        text += ShapeFragmentBody;
        break;
    case Shader::ShapeFillFragment:
        text += "#define SHAPE_FILL 1\n";
        text += ShapeFragmentBody;
        break;
    case Shader::ShapeShadowFragment:
        text += "#define SHAPE_SHADOW 1\n";
        text += ShapeFragmentBody;
        break;
    case Shader::TextVertex:
        text += TextVertexBody;
        break;
    case Shader::TextFragment:
        text += TextFragmentBody;
        break;
    }
    return text;
}

bool UiRenderer::LoadFonts(const FontFiles& files, std::string& error)
{
    return fonts.Build(files.regular, files.bold, error);
}

bool UiRenderer::EnsureGl()
{
    if (glReady)
    {
        return true;
    }
    if (!problem.empty())
    {
        return false;
    }
#if defined(__EMSCRIPTEN__)
    const bool gles = true;
#else
    const bool gles = false;
#endif
    const Shader fragments[ShapeKinds] = {Shader::ShapePlainFragment, Shader::ShapeFillFragment, Shader::ShapeFragment,
                                          Shader::ShapeShadowFragment};
    const std::string vertex = ShaderBody(Shader::ShapeVertex);
    for (int kind = 0; kind < ShapeKinds; ++kind)
    {
        ShapeProgram& shape = shapes[kind];
        shape.id = GlShaders::BuildProgram("interface", vertex, ShaderBody(fragments[kind]), gles, problem);
        if (shape.id == 0)
        {
            ReleaseGl();
            return false;
        }
        shape.viewSize = glGetUniformLocation(shape.id, "u_viewSize");
        shape.quad = glGetUniformLocation(shape.id, "u_quad");
        shape.rect = glGetUniformLocation(shape.id, "u_rect");
        shape.radius = glGetUniformLocation(shape.id, "u_radius");
        shape.color = glGetUniformLocation(shape.id, "u_color");
        shape.icon = glGetUniformLocation(shape.id, "u_icon");
        shape.fill = glGetUniformLocation(shape.id, "u_fill");
        shape.softness = glGetUniformLocation(shape.id, "u_softness");
        shape.lip = glGetUniformLocation(shape.id, "u_lip");
    }
    textProgram = GlShaders::BuildProgram("interface text", ShaderBody(Shader::TextVertex),
                                          ShaderBody(Shader::TextFragment), gles, problem);
    if (textProgram == 0)
    {
        ReleaseGl();
        return false;
    }
    textViewSize = glGetUniformLocation(textProgram, "u_viewSize");
    textOffset = glGetUniformLocation(textProgram, "u_offset");
    textAtlas = glGetUniformLocation(textProgram, "u_atlas");
    textColor = glGetUniformLocation(textProgram, "u_color");
    textFieldPerPixel = glGetUniformLocation(textProgram, "u_fieldPerPixel");
    textSoftness = glGetUniformLocation(textProgram, "u_softness");

    static const float corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    glGenVertexArrays(1, &shapeArray);
    glBindVertexArray(shapeArray);
    glGenBuffers(1, &quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

    glGenVertexArrays(1, &textArray);
    glBindVertexArray(textArray);
    glGenBuffers(1, &textBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, textBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    glReady = true;
    return true;
}

void UiRenderer::ReleaseGl()
{
    fonts.ReleaseTexture();
    for (ShapeProgram& shape : shapes)
    {
        if (shape.id != 0)
        {
            glDeleteProgram(shape.id);
        }
        shape = ShapeProgram{};
    }
    if (textProgram != 0)
    {
        glDeleteProgram(textProgram);
    }
    const GLuint buffers[] = {quadBuffer, textBuffer};
    for (GLuint buffer : buffers)
    {
        if (buffer != 0)
        {
            glDeleteBuffers(1, &buffer);
        }
    }
    const GLuint arrays[] = {shapeArray, textArray};
    for (GLuint array : arrays)
    {
        if (array != 0)
        {
            glDeleteVertexArrays(1, &array);
        }
    }
    textProgram = 0;
    quadBuffer = textBuffer = 0;
    shapeArray = textArray = 0;
    glReady = false;
}

UiRect UiRenderer::ToViewport(const UiRect& r) const
{
    return {r.x * toViewX, r.y * toViewY, r.width * toViewX, r.height * toViewY};
}

UiRenderer::Placement UiRenderer::Place(const GameObject& object, const UiRect& screenRect) const
{
    Placement placement;
    placement.rect = ToViewport(screenRect);
    if (pressed != nullptr && IsUnder(object, *pressed))
    {
        // The held button shrinks about its own centre, and what sits on it shrinks with it.
        const Vector2 c = pressedRect.Center();
        UiRect& r = placement.rect;
        r.x = c.x + (r.x - c.x) * PressedScale;
        r.y = c.y + (r.y - c.y) * PressedScale;
        r.width *= PressedScale;
        r.height *= PressedScale;
        placement.scaleX = placement.scaleY = PressedScale;
    }
    return placement;
}

bool UiRenderer::ApplyClip(const GameObject& object)
{
    UiRect clip;
    if (!ScrollRect::ClipScreenRect(object, clip))
    {
        glDisable(GL_SCISSOR_TEST);
        return true;
    }
    const UiRect r = ToViewport(clip);
    const int x0 = static_cast<int>(std::floor(r.x + 0.5f));
    const int y0 = static_cast<int>(std::floor(r.y + 0.5f));
    const int x1 = static_cast<int>(std::floor(r.XMax() + 0.5f));
    const int y1 = static_cast<int>(std::floor(r.YMax() + 0.5f));
    if (x1 <= x0 || y1 <= y0)
    {
        return false;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewX + x0, viewY + y0, x1 - x0, y1 - y0);
    return true;
}

void UiRenderer::Draw(World& w, int vpX, int vpY, int vpW, int vpH)
{
    if (vpW <= 0 || vpH <= 0 || w.ScreenWidth() <= 0 || w.ScreenHeight() <= 0 || !EnsureGl())
    {
        return;
    }
    world = &w;
    viewX = vpX;
    viewY = vpY;
    viewWidth = vpW;
    viewHeight = vpH;
    toViewX = static_cast<float>(vpW) / static_cast<float>(w.ScreenWidth());
    toViewY = static_cast<float>(vpH) / static_cast<float>(w.ScreenHeight());
    canvasScale = Canvas::ScaleFactorFor(w);
    stats = {};

    Canvas::CollectDrawList(w, drawList);
    if (drawList.empty())
    {
        return;
    }
    pressed = w.Events().CurrentPressed();
    pressedRect = {};
    if (pressed != nullptr)
    {
        if (const auto* rect = pressed->GetComponent<RectTransform>())
        {
            pressedRect = ToViewport(rect->ScreenRect());
        }
        else
        {
            pressed = nullptr;
        }
    }

#if !defined(__EMSCRIPTEN__)
    SavedState saved;
    saved.Save();
#endif
    glViewport(vpX, vpY, vpW, vpH);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
#if !defined(__EMSCRIPTEN__)
    // Every shape and letter draws its own soft edge; multisampling them would only multiply the
    // work of a software renderer (OpenGL ES has no such switch).
    glDisable(GL_MULTISAMPLE);
#endif
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    for (GameObject* object : drawList)
    {
        const auto* rect = object->GetComponent<RectTransform>();
        if (rect == nullptr || !ApplyClip(*object))
        {
            continue;
        }
        const Placement placement = Place(*object, rect->ScreenRect());
        if (const auto* image = object->GetComponent<UiImage>(); image != nullptr && image->Enabled())
        {
            DrawImage(*image, placement);
        }
        if (const auto* text = object->GetComponent<UiText>(); text != nullptr && text->Enabled())
        {
            DrawText(*text, placement);
        }
    }

#if !defined(__EMSCRIPTEN__)
    saved.Restore();
#endif
    world = nullptr;
    pressed = nullptr;
}

const UiRenderer::ShapeProgram& UiRenderer::UseShape(ShapeKind kind)
{
    const ShapeProgram& shape = shapes[kind];
    glUseProgram(shape.id);
    glUniform2f(shape.viewSize, static_cast<float>(viewWidth), static_cast<float>(viewHeight));
    return shape;
}

void UiRenderer::DrawShapeQuad(const ShapeProgram& shape, const UiRect& quad)
{
    glUniform4f(shape.quad, quad.x, quad.y, quad.width, quad.height);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats.drawCalls;
    ++stats.quads;
}

void UiRenderer::DrawImage(const UiImage& image, const Placement& placement)
{
    const Color color = image.FinalColor();
    const UiRect& r = placement.rect;
    const UiImage::FillMethod method = image.fillMethod;
    if (color.a <= 0.002f || r.width <= 0.0f || r.height <= 0.0f ||
        (method != UiImage::FillMethod::None && image.FillAmount() <= 0.0f))
    {
        return;
    }
    const int icon = IconId(image.ActiveSprite());
    const Vector2 own = RectTransform::CanvasScaleOf(image.GetTransform());
    // Window pixels per canvas unit of this image, after its own scale and the press.
    const float unit = canvasScale * std::min(std::fabs(own.x) * toViewX * placement.scaleX,
                                              std::fabs(own.y) * toViewY * placement.scaleY);
    const float halfW = r.width * 0.5f;
    const float halfH = r.height * 0.5f;
    float radius = std::clamp(image.cornerRadius * unit, 0.0f, std::min(halfW, halfH));
    if (icon == CircleIcon)
    {
        radius = std::min(halfW, halfH);
    }
    const bool plainShape = icon <= CircleIcon;
    const bool whole = method == UiImage::FillMethod::None;

    glBindVertexArray(shapeArray);

    // Solid rounded panels and buttons float a little above what lies behind them.
    if (plainShape && whole && radius > 0.0f && image.color.a >= 0.95f && std::min(r.width, r.height) >= 40.0f * unit)
    {
        const float softness = std::clamp(std::min(r.width, r.height) * 0.06f, 4.0f * unit, 22.0f * unit);
        const float drop = softness * 0.45f;
        const ShapeProgram& shadow = UseShape(ShadowShape);
        glUniform1f(shadow.radius, radius);
        glUniform1f(shadow.softness, softness);
        glUniform4f(shadow.rect, r.x + halfW, r.y + halfH - drop, halfW, halfH);
        glUniform4f(shadow.color, 0.0f, 0.0f, 0.0f, 0.24f * color.a);
        const float reach = softness * 1.2f;
        DrawShapeQuad(shadow, {r.x - reach, r.y - drop - reach, r.width + 2.0f * reach, r.height + 2.0f * reach});
    }

    float lip = 0.0f;
    if (plainShape && whole && radius > 0.0f)
    {
        const auto* button = image.GetGameObject().GetComponent<Button>();
        if (button != nullptr && button->Enabled() && button->TargetGraphic() == &image)
        {
            lip = std::min(r.height * 0.09f, 10.0f * unit);
        }
    }
    const ShapeProgram& shape = UseShape(!plainShape ? IconShape : whole ? PlainShape : FillShape);
    glUniform1f(shape.radius, radius);
    glUniform1i(shape.icon, icon);
    glUniform1f(shape.lip, lip);
    glUniform4f(shape.rect, r.x + halfW, r.y + halfH, halfW, halfH);
    glUniform4f(shape.color, color.r, color.g, color.b, color.a);
    glUniform4f(shape.fill, static_cast<float>(method), image.FillAmount(), static_cast<float>(image.fillOrigin),
                image.fillClockwise ? 1.0f : 0.0f);
    // One pixel beyond the rectangle leaves room for the soft edge.
    DrawShapeQuad(shape, {r.x - 1.0f, r.y - 1.0f, r.width + 2.0f, r.height + 2.0f});
}

void UiRenderer::DrawText(const UiText& text, const Placement& placement)
{
    if (!fonts.IsBuilt() || text.Text().empty())
    {
        return;
    }
    const Color color = text.FinalColor();
    if (color.a <= 0.002f)
    {
        return;
    }
    const FontAtlas::Weight weight = text.bold ? FontAtlas::Weight::Bold : FontAtlas::Weight::Regular;
    const Vector2 own = RectTransform::CanvasScaleOf(text.GetTransform());
    const float sizeX = text.fontSize * canvasScale * std::fabs(own.x) * toViewX * placement.scaleX;
    const float sizeY = text.fontSize * canvasScale * std::fabs(own.y) * toViewY * placement.scaleY;
    if (sizeX < 1.0f || sizeY < 1.0f)
    {
        return;
    }

    FontAtlas::DecodeUtf8(text.Text(), letters);
    const int lines = 1 + static_cast<int>(std::count(letters.begin(), letters.end(), U'\n'));
    const UiRect& r = placement.rect;
    const float top = r.y + r.height * 0.5f + fonts.BlockHeight(lines, weight, sizeY) * 0.5f;
    const float ascent = fonts.Ascent(weight) * sizeY;
    const float lineHeight = fonts.LineHeight(weight) * sizeY;

    glyphVertices.clear();
    std::size_t start = 0;
    for (int line = 0; line < lines; ++line)
    {
        std::size_t end = letters.find(U'\n', start);
        if (end == std::u32string::npos)
        {
            end = letters.size();
        }
        const std::u32string_view run = std::u32string_view(letters).substr(start, end - start);
        const float width = fonts.LineWidth(run, weight, sizeX);
        float x = r.x;
        if (text.alignment == UiText::Alignment::Center)
        {
            x = r.x + (r.width - width) * 0.5f;
        }
        else if (text.alignment == UiText::Alignment::Right)
        {
            x = r.XMax() - width;
        }
        // Whole pixels for the pen and the baseline keep stems and rows as sharp as they can be.
        float pen = std::round(x);
        const float baseline = std::round(top - ascent - static_cast<float>(line) * lineHeight);
        for (std::size_t i = 0; i < run.size(); ++i)
        {
            const FontGlyph& g = fonts.Glyph(weight, run[i]);
            if (g.visible)
            {
                const float x0 = pen + g.x0 * sizeX;
                const float x1 = pen + g.x1 * sizeX;
                const float y0 = baseline + g.y0 * sizeY;
                const float y1 = baseline + g.y1 * sizeY;
                const float quad[] = {x0, y0, g.u0, g.v1, x1, y0, g.u1, g.v1, x1, y1, g.u1, g.v0,
                                      x0, y0, g.u0, g.v1, x1, y1, g.u1, g.v0, x0, y1, g.u0, g.v0};
                glyphVertices.insert(glyphVertices.end(), std::begin(quad), std::end(quad));
            }
            pen += g.advance * sizeX;
            if (i + 1 < run.size())
            {
                pen += fonts.Kerning(weight, run[i], run[i + 1]) * sizeX;
            }
        }
        start = end + 1;
    }
    if (glyphVertices.empty())
    {
        return;
    }

    glUseProgram(textProgram);
    glBindVertexArray(textArray);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fonts.Texture());
    glUniform1i(textAtlas, 0);
    glUniform2f(textViewSize, static_cast<float>(viewWidth), static_cast<float>(viewHeight));
    glBindBuffer(GL_ARRAY_BUFFER, textBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(glyphVertices.size() * sizeof(float)), glyphVertices.data(),
                 GL_STREAM_DRAW);

    const float fieldPerPixel = FontAtlas::FieldSlope() * FontAtlas::BakeEmPixels / sizeY;
    // Light letters get a soft shadow so they stay readable on bright buttons and skies.
    if (Luminance(color) > 0.7f)
    {
        DrawGlyphRun(Color(0.0f, 0.0f, 0.0f, 0.28f * color.a), fieldPerPixel, 1.5f, -std::max(1.0f, sizeY * 0.05f));
    }
    DrawGlyphRun(color, fieldPerPixel, 0.0f, 0.0f);
}

void UiRenderer::DrawGlyphRun(Color color, float fieldPerPixel, float softness, float offsetY)
{
    glUniform4f(textColor, color.r, color.g, color.b, color.a);
    glUniform1f(textFieldPerPixel, fieldPerPixel);
    glUniform1f(textSoftness, softness);
    glUniform2f(textOffset, 0.0f, offsetY);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(glyphVertices.size() / 4));
    ++stats.drawCalls;
    stats.quads += static_cast<int>(glyphVertices.size() / 24);
}

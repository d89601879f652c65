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
#include <cstddef>
#include <tuple>

namespace Lumora
{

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
constexpr int CoinIcon = 3;
constexpr int BallIcon = 22;
// The lit ball's highlight is brighter than white before its tint darkens it, so it is kept at
// half strength in the shape texture and doubled again when drawn.
float IconInkScale(int icon) { return icon == BallIcon ? 0.5f : 1.0f; }

// In a browser the first draw into a texture stalled the page for a third of a second (under
// SwiftShader) and every later one cost its main thread more than the sampling saved, so there
// icons are worked out per pixel in their place, one draw each.
#if defined(__EMSCRIPTEN__)
constexpr bool IconsIntoTexture = false;
#else
constexpr bool IconsIntoTexture = true;
#endif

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
}
)";

// Every batched quad, shapes and letters alike: placed in pixels, with its texture place, colour
// and the four numbers its fragment shader reads.
const char* const BatchVertexBody = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_params;
uniform vec2 u_viewSize;
out vec2 v_uv;
out vec4 v_color;
flat out vec4 v_params;
void main()
{
    v_uv = a_uv;
    v_color = a_color;
    v_params = a_params;
    gl_Position = vec4(a_position / u_viewSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The batched shapes. An icon's texel is its premultiplied colour; a corner's holds a distance
// to the outline, which v_params turns into coverage: clamp(t * x + y), eased with smoothstep
// when z is 1 (a shadow's soft edge); w is 1 for a corner, 0 for an icon.
const char* const BatchFragmentBody = R"(
in vec2 v_uv;
in vec4 v_color;
flat in vec4 v_params;
out vec4 o_color;
uniform sampler2D u_atlas;
void main()
{
    vec4 t = texture(u_atlas, v_uv);
    float c = clamp(t.r * v_params.x + v_params.y, 0.0, 1.0);
    c = mix(c, c * c * (3.0 - 2.0 * c), v_params.z);
    o_color = mix(t, vec4(c), v_params.w) * v_color;
}
)";

// The atlas holds distances to the outline; one screen pixel of distance is v_params.x of it,
// which turns the distance into a coverage with a one pixel soft edge at any size. A shadow's
// letters have a softness (v_params.y) that widens the edge and grows them a little.
const char* const TextFragmentBody = R"(
in vec2 v_uv;
in vec4 v_color;
flat in vec4 v_params;
out vec4 o_color;
uniform sampler2D u_atlas;
void main()
{
    float d = texture(u_atlas, v_uv).r;
    float fieldPerPixel = v_params.x;
    float softness = v_params.y;
    float w = fieldPerPixel * (1.0 + softness);
    float a = clamp((d - 0.5 + fieldPerPixel * softness * 0.5) / w + 0.5, 0.0, 1.0);
    o_color = v_color * a;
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
    case Shader::ShapeFillFragment:
        text += "#define SHAPE_FILL 1\n";
        text += ShapeFragmentBody;
        break;
    case Shader::BatchVertex:
        text += BatchVertexBody;
        break;
    case Shader::BatchFragment:
        text += BatchFragmentBody;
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

namespace
{

bool Gles()
{
#if defined(__EMSCRIPTEN__)
    return true;
#else
    return false;
#endif
}

} // namespace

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
    // The icon shader is long to compile, the browser's above all: it is made with the others,
    // while the game loads, not at the first icon on screen. All three are handed to the driver
    // before any is asked whether it built.
    const GlShaders::Source sources[] = {
        {"interface", ShaderBody(Shader::BatchVertex), ShaderBody(Shader::BatchFragment)},
        {"interface text", ShaderBody(Shader::BatchVertex), ShaderBody(Shader::TextFragment)},
        {"interface shapes", ShaderBody(Shader::ShapeVertex), ShaderBody(Shader::ShapeFragment)},
    };
    unsigned ids[3] = {};
    if (!GlShaders::BuildPrograms(sources, 3, Gles(), ids, problem))
    {
        ReleaseGl();
        return false;
    }
    batchProgram = ids[0];
    textProgram = ids[1];
    analytic[IconShape].id = ids[2];
    LookUpShapeUniforms(analytic[IconShape]);
    batchViewSize = glGetUniformLocation(batchProgram, "u_viewSize");
    batchAtlas = glGetUniformLocation(batchProgram, "u_atlas");
    textViewSize = glGetUniformLocation(textProgram, "u_viewSize");
    textAtlas = glGetUniformLocation(textProgram, "u_atlas");

    glGenVertexArrays(1, &batchArray);
    glBindVertexArray(batchArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    const GLint sizes[] = {2, 2, 4, 4};
    const std::size_t offsets[] = {offsetof(UiVertex, x), offsetof(UiVertex, u), offsetof(UiVertex, r),
                                   offsetof(UiVertex, p0)};
    for (GLuint i = 0; i < 4; ++i)
    {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsets[i]));
    }

    static const float corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    glGenVertexArrays(1, &quadArray);
    glBindVertexArray(quadArray);
    glGenBuffers(1, &quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glReady = true;
    return true;
}

void UiRenderer::LookUpShapeUniforms(ShapeProgram& shape)
{
    shape.viewSize = glGetUniformLocation(shape.id, "u_viewSize");
    shape.quad = glGetUniformLocation(shape.id, "u_quad");
    shape.rect = glGetUniformLocation(shape.id, "u_rect");
    shape.radius = glGetUniformLocation(shape.id, "u_radius");
    shape.color = glGetUniformLocation(shape.id, "u_color");
    shape.icon = glGetUniformLocation(shape.id, "u_icon");
    shape.fill = glGetUniformLocation(shape.id, "u_fill");
    shape.lip = glGetUniformLocation(shape.id, "u_lip");
}

const UiRenderer::ShapeProgram* UiRenderer::UseAnalytic(AnalyticKind kind, float viewW, float viewH)
{
    ShapeProgram& shape = analytic[kind];
    if (shape.id == 0)
    {
        const Shader fragment = kind == IconShape ? Shader::ShapeFragment : Shader::ShapeFillFragment;
        std::string why;
        shape.id = GlShaders::BuildProgram("interface shapes", ShaderBody(Shader::ShapeVertex), ShaderBody(fragment),
                                           Gles(), why);
        if (shape.id == 0)
        {
            // The batched shapes still draw; only what needs this program is missing.
            if (problem.empty())
            {
                problem = why;
            }
            return nullptr;
        }
        LookUpShapeUniforms(shape);
    }
    glUseProgram(shape.id);
    glUniform2f(shape.viewSize, viewW, viewH);
    return &shape;
}

void UiRenderer::ReleaseGl()
{
    fonts.ReleaseTexture();
    shapeAtlas.Release();
    for (ShapeProgram& shape : analytic)
    {
        if (shape.id != 0)
        {
            glDeleteProgram(shape.id);
        }
        shape = ShapeProgram{};
    }
    for (GLuint program : {batchProgram, textProgram})
    {
        if (program != 0)
        {
            glDeleteProgram(program);
        }
    }
    for (GLuint buffer : {vertexBuffer, indexBuffer, quadBuffer})
    {
        if (buffer != 0)
        {
            glDeleteBuffers(1, &buffer);
        }
    }
    for (GLuint array : {batchArray, quadArray})
    {
        if (array != 0)
        {
            glDeleteVertexArrays(1, &array);
        }
    }
    if (atlasFramebuffer != 0)
    {
        glDeleteFramebuffers(1, &atlasFramebuffer);
    }
    batchProgram = textProgram = 0;
    vertexBuffer = indexBuffer = quadBuffer = 0;
    batchArray = quadArray = 0;
    atlasFramebuffer = 0;
    atlasUsable = true;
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

int UiRenderer::ClipOf(const GameObject& object)
{
    UiRect clip;
    if (!ScrollRect::ClipScreenRect(object, clip))
    {
        return 0;
    }
    const UiRect r = ToViewport(clip);
    const int x0 = static_cast<int>(std::floor(r.x + 0.5f));
    const int y0 = static_cast<int>(std::floor(r.y + 0.5f));
    const int x1 = static_cast<int>(std::floor(r.XMax() + 0.5f));
    const int y1 = static_cast<int>(std::floor(r.YMax() + 0.5f));
    if (x1 <= x0 || y1 <= y0)
    {
        return -1;
    }
    const std::array<int, 4> box = {viewX + x0, viewY + y0, x1 - x0, y1 - y0};
    for (std::size_t i = clips.size(); i-- > 1;)
    {
        if (clips[i] == box)
        {
            return static_cast<int>(i);
        }
    }
    clips.push_back(box);
    return static_cast<int>(clips.size() - 1);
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
    // New corners are uploaded into the shape texture while the frame is collected.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shapeAtlas.Texture());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    shapeAtlas.NextFrame();
    if (!Collect(false))
    {
        // The texture is full of what earlier screens needed: start it again with this one's.
        shapeAtlas.Reset();
        Collect(true);
    }
    batch.Finish();
    DrawIconsIntoAtlas();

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
    DrawBatch();

#if !defined(__EMSCRIPTEN__)
    saved.Restore();
#endif
    world = nullptr;
    pressed = nullptr;
}

bool UiRenderer::Collect(bool lastTry)
{
    batch.Clear();
    clips.assign(1, {0, 0, 0, 0});
    analyticDraws.clear();
    pendingIcons.clear();
    for (GameObject* object : drawList)
    {
        const auto* rect = object->GetComponent<RectTransform>();
        if (rect == nullptr)
        {
            continue;
        }
        const int clip = ClipOf(*object);
        if (clip < 0)
        {
            continue;
        }
        const Placement placement = Place(*object, rect->ScreenRect());
        if (const auto* image = object->GetComponent<UiImage>(); image != nullptr && image->Enabled())
        {
            if (!AddImage(*image, placement, clip) && !lastTry)
            {
                return false;
            }
        }
        if (const auto* text = object->GetComponent<UiText>(); text != nullptr && text->Enabled())
        {
            AddText(*text, placement, clip);
        }
    }
    return true;
}

namespace
{

// Batch keys: the kind of draw in the lowest digit (base 3), the clip above it.
int ShapeKey(int clip) { return clip * 3; }
int TextKey(int clip) { return clip * 3 + 1; }
// Solid pieces of opaque panels: drawn without blending, which a software renderer pays for by
// reading back every pixel.
int OpaqueKey(int clip) { return clip * 3 + 2; }
int AnalyticKey(int clip) { return -1 - clip; }

UiVertex Corner(float x, float y, float u, float v, const float (&color)[4], float p0 = 0.0f, float p1 = 0.0f,
                float p2 = 0.0f, float p3 = 0.0f)
{
    UiVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.u = u;
    vertex.v = v;
    vertex.r = color[0];
    vertex.g = color[1];
    vertex.b = color[2];
    vertex.a = color[3];
    vertex.p0 = p0;
    vertex.p1 = p1;
    vertex.p2 = p2;
    vertex.p3 = p3;
    return vertex;
}

// Up to a dozen positions along one axis of a box, kept sorted and without repeats.
struct Stops
{
    float at[12] = {};
    int count = 0;

    void Add(float value)
    {
        if (count < 12)
        {
            at[count++] = value;
        }
    }

    // Sorts them and keeps those inside [low, high], with the two ends added.
    void Finish(float low, float high)
    {
        Add(low);
        Add(high);
        std::sort(at, at + count);
        int kept = 0;
        for (int i = 0; i < count; ++i)
        {
            if (at[i] >= low && at[i] <= high && (kept == 0 || at[i] > at[kept - 1]))
            {
                at[kept++] = at[i];
            }
        }
        count = kept;
    }
};

} // namespace

struct UiRenderer::BoxLook
{
    float cx = 0.0f;
    float cy = 0.0f;
    float hx = 0.0f;
    float hy = 0.0f;
    float radius = 0.0f;
    UiShapeAtlas::Profile profile = UiShapeAtlas::Profile::Edge;
    float reach = 0.5f;
    Color tint;
    float alpha = 1.0f;
    // Light from above and the lip's height, in pixels (0 for none).
    bool lit = false;
    float lip = 0.0f;
    UiImage::FillMethod method = UiImage::FillMethod::None;
    float amount = 1.0f;
    UiImage::FillOrigin origin = UiImage::FillOrigin::Left;
    // A rectangle that something opaque will cover, left out (a panel over its own shadow).
    bool holed = false;
    UiRect hole;
};

bool UiRenderer::AddBox(const BoxLook& look, int clip, bool solidPart)
{
    UiShapeAtlas::Corner corner;
    if (!shapeAtlas.FindCorner(look.profile, look.radius, look.reach, corner))
    {
        return false;
    }
    const float r = corner.radius;
    const float e = corner.reach;
    const float lowX = look.cx - look.hx;
    const float lowY = look.cy - look.hy;

    // The pieces: the corners, the edges and the middle, cut again where the lip's and the
    // fill's one pixel steps run, so every colour between the cuts is a straight blend.
    Stops xs;
    Stops ys;
    float minX = look.cx - look.hx - e;
    float maxX = look.cx + look.hx + e;
    float minY = look.cy - look.hy - e;
    float maxY = look.cy + look.hy + e;
    for (auto [stops, c, h] : {std::tuple{&xs, look.cx, look.hx}, std::tuple{&ys, look.cy, look.hy}})
    {
        const float middle = h - r + corner.low;
        if (middle > 0.0f)
        {
            stops->Add(c - middle);
            stops->Add(c + middle);
        }
        else
        {
            stops->Add(c);
        }
    }
    if (look.holed)
    {
        xs.Add(look.hole.x);
        xs.Add(look.hole.XMax());
        ys.Add(look.hole.y);
        ys.Add(look.hole.YMax());
    }
    // The largest rectangle inside the solid part: its corners stay inside the rounded corners by
    // more than the soft edge. An opaque box draws it without blending.
    const bool opaque = look.profile == UiShapeAtlas::Profile::Edge && look.alpha >= 1.0f;
    const float inset = r * (1.0f - 0.70710678f) + 1.5f;
    const float solidX = look.hx - inset;
    const float solidY = look.hy - inset;
    if (opaque && solidX > 0.0f && solidY > 0.0f)
    {
        xs.Add(look.cx - solidX);
        xs.Add(look.cx + solidX);
        ys.Add(look.cy - solidY);
        ys.Add(look.cy + solidY);
    }
    if (look.lip > 0.0f)
    {
        ys.Add(lowY + look.lip - 0.5f);
        ys.Add(lowY + look.lip + 0.5f);
    }
    // Where the fill ends, and which side of it shows.
    float cut = 0.0f;
    bool fromHigh = false;
    const bool horizontal = look.method == UiImage::FillMethod::Horizontal;
    const bool vertical = look.method == UiImage::FillMethod::Vertical;
    if (horizontal || vertical)
    {
        const float low = horizontal ? lowX : lowY;
        const float size = 2.0f * (horizontal ? look.hx : look.hy);
        fromHigh = look.origin == (horizontal ? UiImage::FillOrigin::Right : UiImage::FillOrigin::Top);
        cut = fromHigh ? low + size * (1.0f - look.amount) : low + size * look.amount;
        Stops& stops = horizontal ? xs : ys;
        stops.Add(cut - 0.5f);
        stops.Add(cut + 0.5f);
        float& lo = horizontal ? minX : minY;
        float& hi = horizontal ? maxX : maxY;
        if (fromHigh)
        {
            lo = std::max(lo, cut - 0.5f);
        }
        else
        {
            hi = std::min(hi, cut + 0.5f);
        }
        if (hi <= lo)
        {
            return true;
        }
    }
    xs.Finish(minX, maxX);
    ys.Finish(minY, maxY);

    float scale = 0.0f;
    float offset = 0.0f;
    UiShapeAtlas::CoverageOfTexel(look.profile, e, scale, offset);
    const float soft = look.profile == UiShapeAtlas::Profile::Soft ? 1.0f : 0.0f;
    const float invWidth = 1.0f / static_cast<float>(shapeAtlas.Width());
    const float invHeight = 1.0f / static_cast<float>(shapeAtlas.Height());
    auto texel = [&](float along, float c, float h, int origin, float inv)
    {
        const float q = std::max(std::fabs(along - c) - (h - r), corner.low);
        return (static_cast<float>(origin) + q - corner.start) * inv;
    };
    auto shade = [&](float x, float y, float(&out)[4])
    {
        float share = 1.0f;
        if (horizontal || vertical)
        {
            const float along = horizontal ? x : y;
            share = std::clamp(fromHigh ? along - cut + 0.5f : cut - along + 0.5f, 0.0f, 1.0f);
        }
        float light = 1.0f;
        if (look.lit)
        {
            const float t = std::clamp((y - look.cy) / std::max(look.hy, 1.0f) * 0.5f + 0.5f, 0.0f, 1.0f);
            light *= 0.95f + (1.045f - 0.95f) * t;
        }
        if (look.lip > 0.0f)
        {
            const float t = std::clamp(look.lip - (y - lowY) + 0.5f, 0.0f, 1.0f);
            light *= 1.0f + (0.8f - 1.0f) * t;
        }
        const float a = look.alpha * share;
        out[0] = std::min(look.tint.r * light, 1.0f) * a;
        out[1] = std::min(look.tint.g * light, 1.0f) * a;
        out[2] = std::min(look.tint.b * light, 1.0f) * a;
        out[3] = a;
    };

    float us[12];
    float vs[12];
    for (int i = 0; i < xs.count; ++i)
    {
        us[i] = texel(xs.at[i], look.cx, look.hx, corner.x, invWidth);
    }
    for (int j = 0; j < ys.count; ++j)
    {
        vs[j] = texel(ys.at[j], look.cy, look.hy, corner.y, invHeight);
    }
    auto solid = [&](int i, int j)
    {
        return opaque && std::fabs(xs.at[i] - look.cx) <= solidX + 1e-3f &&
               std::fabs(xs.at[i + 1] - look.cx) <= solidX + 1e-3f && std::fabs(ys.at[j] - look.cy) <= solidY + 1e-3f &&
               std::fabs(ys.at[j + 1] - look.cy) <= solidY + 1e-3f;
    };
    if (solidPart && !(opaque && solidX > 0.0f && solidY > 0.0f))
    {
        return true;
    }
    const UiRect bounds =
        solidPart ? UiRect{look.cx - solidX, look.cy - solidY, 2.0f * solidX, 2.0f * solidY}
                  : UiRect{xs.at[0], ys.at[0], xs.at[xs.count - 1] - xs.at[0], ys.at[ys.count - 1] - ys.at[0]};
    {
        const bool middle = solidPart;
        batch.Begin(middle ? OpaqueKey(clip) : ShapeKey(clip), bounds);
        float below[12][4];
        float above[12][4];
        for (int i = 0; i < xs.count; ++i)
        {
            shade(xs.at[i], ys.at[0], below[i]);
        }
        for (int j = 0; j + 1 < ys.count; ++j)
        {
            for (int i = 0; i < xs.count; ++i)
            {
                shade(xs.at[i], ys.at[j + 1], above[i]);
            }
            for (int i = 0; i + 1 < xs.count; ++i)
            {
                if (below[i][3] <= 0.0f && below[i + 1][3] <= 0.0f && above[i][3] <= 0.0f && above[i + 1][3] <= 0.0f)
                {
                    continue;
                }
                if (look.holed && xs.at[i] >= look.hole.x && xs.at[i + 1] <= look.hole.XMax() &&
                    ys.at[j] >= look.hole.y && ys.at[j + 1] <= look.hole.YMax())
                {
                    continue;
                }
                const bool inside = solid(i, j) && below[i][3] >= 1.0f && below[i + 1][3] >= 1.0f &&
                                    above[i][3] >= 1.0f && above[i + 1][3] >= 1.0f;
                if (inside != middle)
                {
                    continue;
                }
                const UiVertex quad[4] = {
                    Corner(xs.at[i], ys.at[j], us[i], vs[j], below[i], scale, offset, soft, 1.0f),
                    Corner(xs.at[i + 1], ys.at[j], us[i + 1], vs[j], below[i + 1], scale, offset, soft, 1.0f),
                    Corner(xs.at[i + 1], ys.at[j + 1], us[i + 1], vs[j + 1], above[i + 1], scale, offset, soft, 1.0f),
                    Corner(xs.at[i], ys.at[j + 1], us[i], vs[j + 1], above[i], scale, offset, soft, 1.0f)};
                batch.Quad(quad);
            }
            std::copy(&above[0][0], &above[0][0] + 12 * 4, &below[0][0]);
        }
        batch.End();
    }
    return true;
}

bool UiRenderer::AddImage(const UiImage& image, const Placement& placement, int clip)
{
    const Color color = image.FinalColor();
    const UiRect& r = placement.rect;
    const UiImage::FillMethod method = image.fillMethod;
    if (color.a <= 0.002f || r.width <= 0.0f || r.height <= 0.0f ||
        (method != UiImage::FillMethod::None && image.FillAmount() <= 0.0f))
    {
        return true;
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

    if (!plainShape || method == UiImage::FillMethod::Radial360)
    {
        // A cut icon or a radial fill is worked out per pixel, in its place in the order.
        AnalyticDraw draw;
        draw.kind = plainShape ? FillShape : IconShape;
        draw.quad = {r.x - 1.0f, r.y - 1.0f, r.width + 2.0f, r.height + 2.0f};
        draw.rect[0] = r.x + halfW;
        draw.rect[1] = r.y + halfH;
        draw.rect[2] = halfW;
        draw.rect[3] = halfH;
        draw.radius = radius;
        draw.icon = icon;
        draw.color[0] = color.r;
        draw.color[1] = color.g;
        draw.color[2] = color.b;
        draw.color[3] = color.a;
        draw.fill[0] = static_cast<float>(method);
        draw.fill[1] = image.FillAmount();
        draw.fill[2] = static_cast<float>(image.fillOrigin);
        draw.fill[3] = image.fillClockwise ? 1.0f : 0.0f;
        if (IconsIntoTexture && !plainShape && whole && atlasUsable)
        {
            // A whole icon is drawn once into the shape texture at this size and then sampled.
            const float side = std::max(std::min(halfW, halfH), 0.5f);
            const float cx = r.x + halfW;
            const float cy = r.y + halfH;
            UiShapeAtlas::Icon entry;
            const UiShapeAtlas::Lookup found =
                shapeAtlas.FindIcon(icon, side, cx - std::floor(cx), cy - std::floor(cy), entry);
            if (found == UiShapeAtlas::Lookup::Full)
            {
                return false;
            }
            if (found == UiShapeAtlas::Lookup::NotSteady)
            {
                // Moving or growing: worked out per pixel in its place, as a cut icon is.
                draw.group = batch.NextGroup();
                batch.Begin(AnalyticKey(clip), draw.quad);
                batch.End();
                analyticDraws.push_back(draw);
                return true;
            }
            if (entry.fresh)
            {
                pendingIcons.push_back({icon, entry});
            }
            // The coin keeps its own gold: a tint only darkens it, as a pressed or disabled look
            // does.
            const float grey = std::max({color.r, color.g, color.b});
            const float k = color.a / IconInkScale(icon);
            const float tint[4] = {(icon == CoinIcon ? grey : color.r) * k, (icon == CoinIcon ? grey : color.g) * k,
                                   (icon == CoinIcon ? grey : color.b) * k, color.a};
            const float x0 = cx - entry.centreX;
            const float y0 = cy - entry.centreY;
            const float size = static_cast<float>(entry.size);
            const float invWidth = 1.0f / static_cast<float>(shapeAtlas.Width());
            const float invHeight = 1.0f / static_cast<float>(shapeAtlas.Height());
            const float u0 = static_cast<float>(entry.x) * invWidth;
            const float v0 = static_cast<float>(entry.y) * invHeight;
            const float u1 = (static_cast<float>(entry.x) + size) * invWidth;
            const float v1 = (static_cast<float>(entry.y) + size) * invHeight;
            batch.Begin(ShapeKey(clip), {x0, y0, size, size});
            const UiVertex quad[4] = {Corner(x0, y0, u0, v0, tint), Corner(x0 + size, y0, u1, v0, tint),
                                      Corner(x0 + size, y0 + size, u1, v1, tint), Corner(x0, y0 + size, u0, v1, tint)};
            batch.Quad(quad);
            batch.End();
            return true;
        }
        draw.group = batch.NextGroup();
        batch.Begin(AnalyticKey(clip), draw.quad);
        batch.End();
        analyticDraws.push_back(draw);
        return true;
    }

    BoxLook look;
    look.cx = r.x + halfW;
    look.cy = r.y + halfH;
    look.hx = halfW;
    look.hy = halfH;
    look.radius = radius;
    look.tint = color;
    look.alpha = color.a;
    look.lit = radius > 0.0f;
    if (whole && radius > 0.0f)
    {
        const auto* button = image.GetGameObject().GetComponent<Button>();
        if (button != nullptr && button->Enabled() && button->TargetGraphic() == &image)
        {
            look.lip = std::min(r.height * 0.09f, 10.0f * unit);
        }
    }
    look.method = method;
    look.amount = image.FillAmount();
    look.origin = image.fillOrigin;
    // The solid middle of an opaque panel goes first: its shadow leaves that part out, so the
    // two share no pixel, and all the panels' middles can then be one draw.
    if (!AddBox(look, clip, true))
    {
        return false;
    }

    // Solid rounded panels and buttons float a little above what lies behind them.
    if (whole && radius > 0.0f && image.color.a >= 0.95f && std::min(r.width, r.height) >= 40.0f * unit)
    {
        const float softness = std::clamp(std::min(r.width, r.height) * 0.06f, 4.0f * unit, 22.0f * unit);
        BoxLook shadow;
        shadow.cx = r.x + halfW;
        shadow.cy = r.y + halfH - softness * 0.45f;
        shadow.hx = halfW;
        shadow.hy = halfH;
        shadow.radius = radius;
        shadow.profile = UiShapeAtlas::Profile::Soft;
        shadow.reach = softness;
        shadow.tint = Color(0.0f, 0.0f, 0.0f, 1.0f);
        shadow.alpha = 0.24f * color.a;
        if (color.a >= 1.0f)
        {
            // Under the opaque middle of the panel the shadow would never show: a software
            // renderer would still blend every one of those pixels.
            const float inset = radius * (1.0f - 0.70710678f) + 1.5f;
            const float inX = halfW - inset;
            const float inY = halfH - inset;
            shadow.holed = inX > 0.0f && inY > 0.0f;
            shadow.hole = {r.x + halfW - inX, r.y + halfH - inY, 2.0f * inX, 2.0f * inY};
        }
        if (!AddBox(shadow, clip, false))
        {
            return false;
        }
    }
    return AddBox(look, clip, false);
}

void UiRenderer::AddText(const UiText& text, const Placement& placement, int clip)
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
    const float fieldPerPixel = FontAtlas::FieldSlope() * FontAtlas::BakeEmPixels / sizeY;
    const float ink[4] = {color.r * color.a, color.g * color.a, color.b * color.a, color.a};
    // Each letter's box holds the whole reach of its distance field; beyond a texel short of the
    // reach (the box is rounded out to whole texels) and three pixels past the outline (a
    // shadow's letter is grown and softened by two) no pixel is drawn, so the box is cut to that.
    const float reach = static_cast<float>(FontAtlas::FieldReach - 1) / FontAtlas::BakeEmPixels;
    const float trimX = std::max(0.0f, reach - 3.0f / sizeX);
    const float trimY = std::max(0.0f, reach - 3.0f / sizeY);

    glyphQuads.clear();
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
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
                // Less the margin of the field where even a shadow's letter shows nothing.
                const float tx = std::min(trimX, (g.x1 - g.x0) * 0.45f);
                const float ty = std::min(trimY, (g.y1 - g.y0) * 0.45f);
                const float du = (g.u1 - g.u0) / std::max(g.x1 - g.x0, 1e-6f) * tx;
                const float dv = (g.v1 - g.v0) / std::max(g.y1 - g.y0, 1e-6f) * ty;
                const float x0 = pen + (g.x0 + tx) * sizeX;
                const float x1 = pen + (g.x1 - tx) * sizeX;
                const float y0 = baseline + (g.y0 + ty) * sizeY;
                const float y1 = baseline + (g.y1 - ty) * sizeY;
                const float u0 = g.u0 + du;
                const float u1 = g.u1 - du;
                // v runs down the atlas while y runs up the screen.
                const float vTop = g.v0 + dv;
                const float vBottom = g.v1 - dv;
                if (glyphQuads.empty())
                {
                    minX = x0;
                    minY = y0;
                    maxX = x1;
                    maxY = y1;
                }
                minX = std::min(minX, x0);
                minY = std::min(minY, y0);
                maxX = std::max(maxX, x1);
                maxY = std::max(maxY, y1);
                glyphQuads.push_back(Corner(x0, y0, u0, vBottom, ink, fieldPerPixel));
                glyphQuads.push_back(Corner(x1, y0, u1, vBottom, ink, fieldPerPixel));
                glyphQuads.push_back(Corner(x1, y1, u1, vTop, ink, fieldPerPixel));
                glyphQuads.push_back(Corner(x0, y1, u0, vTop, ink, fieldPerPixel));
            }
            pen += g.advance * sizeX;
            if (i + 1 < run.size())
            {
                pen += fonts.Kerning(weight, run[i], run[i + 1]) * sizeX;
            }
        }
        start = end + 1;
    }
    if (glyphQuads.empty())
    {
        return;
    }

    // Light letters get a soft shadow so they stay readable on bright buttons and skies.
    const bool shadowed = Luminance(color) > 0.7f;
    const float drop = shadowed ? -std::max(1.0f, sizeY * 0.05f) : 0.0f;
    batch.Begin(TextKey(clip), {minX, minY + drop, maxX - minX, maxY - minY - drop});
    if (shadowed)
    {
        const float shade = 0.28f * color.a;
        for (std::size_t q = 0; q < glyphQuads.size(); q += 4)
        {
            UiVertex quad[4];
            for (int c = 0; c < 4; ++c)
            {
                quad[c] = glyphQuads[q + static_cast<std::size_t>(c)];
                quad[c].y += drop;
                quad[c].r = quad[c].g = quad[c].b = 0.0f;
                quad[c].a = shade;
                quad[c].p1 = 1.5f;
            }
            batch.Quad(quad);
        }
    }
    for (std::size_t q = 0; q < glyphQuads.size(); q += 4)
    {
        const UiVertex quad[4] = {glyphQuads[q], glyphQuads[q + 1], glyphQuads[q + 2], glyphQuads[q + 3]};
        batch.Quad(quad);
    }
    batch.End();
}

void UiRenderer::DrawIconsIntoAtlas()
{
    // The first call comes with the first frame, which is the start-up's anyway: it draws nothing
    // into the texture, so that the driver makes its shader for drawing there now. Under Mesa's
    // software renderer that takes about 10 ms, which would otherwise fall on the first frame
    // that draws an icon there (the title screen's second).
    const bool warmUp = IconsIntoTexture && atlasFramebuffer == 0;
    if (pendingIcons.empty() && !warmUp)
    {
        return;
    }
    const float width = static_cast<float>(shapeAtlas.Width());
    const float height = static_cast<float>(shapeAtlas.Height());
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (atlasFramebuffer == 0)
    {
        // Asked once: in a browser the question waits for the GPU process.
        glGenFramebuffers(1, &atlasFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, atlasFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, shapeAtlas.Texture(), 0);
        atlasUsable = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, atlasFramebuffer);
    const ShapeProgram* shape = atlasUsable ? UseAnalytic(IconShape, width, height) : nullptr;
    if (shape != nullptr)
    {
        glViewport(0, 0, shapeAtlas.Width(), shapeAtlas.Height());
        // The shader writes every texel of its square, transparent ones too, so it simply
        // replaces what the entry held: what the screen's blending would give over a cleared
        // entry, without a clear (a clear of part of a texture is a draw of the driver's own, and
        // one more shader for it to make).
        glDisable(GL_BLEND);
        glEnable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(quadArray);
        for (const PendingIcon& pending : pendingIcons)
        {
            const UiShapeAtlas::Icon& e = pending.entry;
            const float x = static_cast<float>(e.x);
            const float y = static_cast<float>(e.y);
            const float s = static_cast<float>(e.size);
            glScissor(e.x, e.y, e.size, e.size);
            glUniform4f(shape->quad, x, y, s, s);
            glUniform4f(shape->rect, x + e.centreX, y + e.centreY, e.side, e.side);
            glUniform1f(shape->radius, 0.0f);
            glUniform1f(shape->lip, 0.0f);
            glUniform1i(shape->icon, pending.icon);
            const float ink = IconInkScale(pending.icon);
            glUniform4f(shape->color, ink, ink, ink, 1.0f);
            glUniform4f(shape->fill, 0.0f, 1.0f, 0.0f, 1.0f);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        if (pendingIcons.empty())
        {
            // Warming up: an empty scissor box, so not one texel changes.
            glScissor(0, 0, 0, 0);
            glUniform1i(shape->icon, CoinIcon);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    pendingIcons.clear();
}

void UiRenderer::DrawAnalytic(std::size_t index)
{
    const AnalyticDraw& d = analyticDraws[index];
    const ShapeProgram* shape = UseAnalytic(d.kind, static_cast<float>(viewWidth), static_cast<float>(viewHeight));
    if (shape == nullptr)
    {
        return;
    }
    glBindVertexArray(quadArray);
    glUniform4f(shape->quad, d.quad.x, d.quad.y, d.quad.width, d.quad.height);
    glUniform4f(shape->rect, d.rect[0], d.rect[1], d.rect[2], d.rect[3]);
    glUniform1f(shape->radius, d.radius);
    glUniform1f(shape->lip, d.lip);
    glUniform1i(shape->icon, d.icon);
    glUniform4f(shape->color, d.color[0], d.color[1], d.color[2], d.color[3]);
    glUniform4f(shape->fill, d.fill[0], d.fill[1], d.fill[2], d.fill[3]);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats.drawCalls;
    ++stats.quads;
}

void UiRenderer::DrawBatch()
{
    const std::vector<UiBatch::Draw>& draws = batch.Draws();
    if (draws.empty())
    {
        return;
    }
    glBindVertexArray(batchArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.Vertices().size() * sizeof(UiVertex)),
                 batch.Vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.Indices().size() * sizeof(std::uint32_t)),
                 batch.Indices().data(), GL_STREAM_DRAW);
    stats.quads += static_cast<int>(batch.QuadCount());

    const float viewW = static_cast<float>(viewWidth);
    const float viewH = static_cast<float>(viewHeight);
    glUseProgram(batchProgram);
    glUniform2f(batchViewSize, viewW, viewH);
    glUniform1i(batchAtlas, 0);
    glUseProgram(textProgram);
    glUniform2f(textViewSize, viewW, viewH);
    glUniform1i(textAtlas, 0);
    const GLuint fontTexture = fonts.IsBuilt() ? fonts.Texture() : 0;
    const GLuint shapeTexture = shapeAtlas.Texture();

    // What is set, so a draw changes only what differs from the one before: -1 is unknown.
    int program = -1;
    int clip = -1;
    std::size_t analyticIndex = 0;
    for (const UiBatch::Draw& draw : draws)
    {
        const int drawClip = draw.key < 0 ? -1 - draw.key : draw.key / 3;
        if (drawClip != clip)
        {
            if (drawClip == 0)
            {
                glDisable(GL_SCISSOR_TEST);
            }
            else
            {
                const std::array<int, 4>& box = clips[static_cast<std::size_t>(drawClip)];
                glEnable(GL_SCISSOR_TEST);
                glScissor(box[0], box[1], box[2], box[3]);
            }
            clip = drawClip;
        }
        if (draw.key < 0)
        {
            while (analyticIndex < analyticDraws.size() && analyticDraws[analyticIndex].group < draw.group)
            {
                ++analyticIndex;
            }
            if (analyticIndex < analyticDraws.size() && analyticDraws[analyticIndex].group == draw.group)
            {
                DrawAnalytic(analyticIndex);
            }
            program = -1;
            continue;
        }
        const int wanted = draw.key % 3;
        if (wanted != program)
        {
            if (program == -1)
            {
                glBindVertexArray(batchArray);
            }
            const bool text = wanted == 1;
            if (program == -1 || (program == 1) != text)
            {
                glUseProgram(text ? textProgram : batchProgram);
                glBindTexture(GL_TEXTURE_2D, text ? fontTexture : shapeTexture);
            }
            if (wanted == 2)
            {
                glDisable(GL_BLEND);
            }
            else if (program == 2 || program == -1)
            {
                glEnable(GL_BLEND);
            }
            program = wanted;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(draw.firstIndex * sizeof(std::uint32_t)));
        ++stats.drawCalls;
    }
}

} // namespace Lumora

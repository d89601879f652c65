// Rounded panels, buttons and the vector icons, worked out per pixel. Every distance below is
// signed: negative inside the shape. Icons are drawn in a square of side 2 around the rectangle's
// centre, y up, and `k` is pixels per icon unit, so 0.5 - d * k is the pixel's coverage with a one
// pixel soft edge.
//
// The program builds it twice: with the icons and the fill amount, and plain shapes with a fill.
// variant: SHAPE_ICONS SHAPE_FILL
// variant: SHAPE_FILL
// icon numbers: UiIcons.txt
in vec2 vPixel;
out vec4 fragColor;
uniform vec4 uRect;
uniform float uRadius;
uniform vec4 uColor;
uniform int uIcon;
uniform vec4 uFill;
uniform float uLip;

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

// The triangles and segments of the icons, three points or two ends each. An icon's own are
// measured once, in a loop before its code (see icon()): a software renderer runs every icon's
// branch on every pixel, and would otherwise pay for, and keep the code of, each icon's copy.
const vec2 TRIANGLES[27] = vec2[](
    // sound and sound off: the speaker's cone, in two
    vec2(-0.47, 0.25), vec2(-0.06, 0.66), vec2(-0.06, -0.66),
    vec2(-0.47, 0.25), vec2(-0.06, -0.66), vec2(-0.47, -0.25),
    // home: the roof
    vec2(-0.9, 0.08), vec2(0.0, 0.88), vec2(0.9, 0.08),
    // play
    vec2(-0.42, 0.68), vec2(0.72, 0.0), vec2(-0.42, -0.68),
    // video: the lens hood, then the play mark cut out of the body
    vec2(0.3, 0.0), vec2(0.92, 0.42), vec2(0.92, -0.42),
    vec2(-0.36, 0.22), vec2(0.0, 0.0), vec2(-0.36, -0.22),
    // twitter: beak, wing and tail
    vec2(0.6, 0.44), vec2(0.94, 0.46), vec2(0.62, 0.24),
    vec2(-0.02, 0.06), vec2(-0.62, 0.66), vec2(-0.36, -0.06),
    vec2(-0.42, -0.2), vec2(-0.94, -0.1), vec2(-0.52, -0.44));
const vec4 SEGMENTS[15] = vec4[](
    // sound off: the cross
    vec4(0.22, -0.26, 0.74, 0.26), vec4(0.22, 0.26, 0.74, -0.26),
    // share: the two links
    vec4(0.5, 0.6, -0.52, 0.0), vec4(-0.52, 0.0, 0.5, -0.6),
    // music: the beam; music off: the beam and the slash
    vec4(-0.24, 0.6, 0.72, 0.74), vec4(-0.82, 0.82, 0.82, -0.82),
    // close
    vec4(-0.58, -0.58, 0.58, 0.58), vec4(-0.58, 0.58, 0.58, -0.58),
    // lock: the shackle's legs
    vec4(-0.36, 0.2, -0.36, -0.1), vec4(0.36, 0.2, 0.36, -0.1),
    // check
    vec4(-0.62, 0.02, -0.18, -0.44), vec4(-0.18, -0.44, 0.66, 0.5),
    // back (next is back mirrored): the shaft and the two barbs
    vec4(-0.6, 0.0, 0.66, 0.0), vec4(-0.64, 0.0, -0.1, 0.54), vec4(-0.64, 0.0, -0.1, -0.54));

// The speaker of the sound icons, with the distances to its cone's two triangles.
float sdSpeaker(vec2 p, float cone0, float cone1)
{
    float d = sdRoundBox(p - vec2(-0.62, 0.0), vec2(0.2, 0.25), 0.05);
    d = min(d, cone0);
    d = min(d, cone1);
    return d - 0.02;
}

// The two notes, with the distance to their beam's segment.
float sdNotes(vec2 p, float beam)
{
    float d = sdEllipse(rotate(p - vec2(-0.46, -0.56), 0.35), vec2(0.27, 0.19));
    d = min(d, sdEllipse(rotate(p - vec2(0.5, -0.42), 0.35), vec2(0.27, 0.19)));
    d = min(d, sdBox(p - vec2(-0.235, 0.06), vec2(0.055, 0.6)));
    d = min(d, sdBox(p - vec2(0.725, 0.2), vec2(0.055, 0.6)));
    d = min(d, beam - 0.11);
    return d;
}

// Cuts a diagonal bar through an icon, with a gap either side so the bar reads on any colour.
float withSlash(float d, float slash)
{
    return min(max(d, -(slash - 0.17)), slash - 0.075);
}

vec4 icon(int id, vec2 p, float k)
{
    // Which of the triangles and segments above this icon has, measured here for its code below.
    int firstTriangle = 0;
    int triangles = 0;
    int firstSegment = 0;
    int segments = 0;
    if (id == ICON_SOUND)
    {
        triangles = 2;
    }
    else if (id == ICON_SOUND_OFF)
    {
        triangles = 2;
        segments = 2;
    }
    else if (id == ICON_HOME)
    {
        firstTriangle = 2;
        triangles = 1;
    }
    else if (id == ICON_PLAY)
    {
        firstTriangle = 3;
        triangles = 1;
    }
    else if (id == ICON_VIDEO)
    {
        firstTriangle = 4;
        triangles = 2;
    }
    else if (id == ICON_TWITTER)
    {
        firstTriangle = 6;
        triangles = 3;
    }
    else if (id == ICON_SHARE)
    {
        firstSegment = 2;
        segments = 2;
    }
    else if (id == ICON_MUSIC || id == ICON_MUSIC_OFF)
    {
        firstSegment = 4;
        segments = id == ICON_MUSIC ? 1 : 2;
    }
    else if (id == ICON_CLOSE)
    {
        firstSegment = 6;
        segments = 2;
    }
    else if (id == ICON_LOCK)
    {
        firstSegment = 8;
        segments = 2;
    }
    else if (id == ICON_CHECK)
    {
        firstSegment = 10;
        segments = 2;
    }
    else if (id == ICON_BACK || id == ICON_NEXT)
    {
        firstSegment = 12;
        segments = 3;
    }
    float tri[3] = float[](1.0, 1.0, 1.0);
    for (int i = 0; i < triangles; ++i)
    {
        int t = 3 * (firstTriangle + i);
        tri[i] = sdTriangle(p, TRIANGLES[t], TRIANGLES[t + 1], TRIANGLES[t + 2]);
    }
    // Next is back mirrored.
    vec2 q = id == ICON_NEXT ? vec2(-p.x, p.y) : p;
    float seg[3] = float[](1.0, 1.0, 1.0);
    for (int i = 0; i < segments; ++i)
    {
        vec4 s = SEGMENTS[firstSegment + i];
        seg[i] = sdSegment(q, s.xy, s.zw);
    }

    float d = 1.0;
    if (id == ICON_FRAME) // frame: a ring at the edge
    {
        d = abs(length(p) - 0.92) - 0.08;
    }
    else if (id == ICON_COIN) // coin: gold with a rim, an engraved star and a shine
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
    else if (id == ICON_STAR) // star
    {
        d = sdStar5(p + vec2(0.0, 0.06), 0.9, 0.5) - 0.06;
    }
    else if (id == ICON_GEAR) // gear
    {
        float r = length(p);
        float a = atan(p.y, p.x);
        float tooth = clamp(cos(a * 8.0) * 2.6 + 0.5, -1.0, 1.0) * 0.5 + 0.5;
        d = max(r - mix(0.66, 0.94, tooth), 0.3 - r);
        // The teeth are drawn from an angle, not a true distance: measure the edge on screen.
        float w = length(vec2(dFdx(d), dFdy(d)));
        return vec4(1.0, 1.0, 1.0, clamp(0.5 - d / max(w, 1e-5), 0.0, 1.0));
    }
    else if (id == ICON_HOME) // home
    {
        d = tri[0] - 0.05;
        d = min(d, sdBox(p - vec2(0.0, -0.42), vec2(0.62, 0.5)));
        d = max(d, -sdRoundBox(p - vec2(0.0, -0.6), vec2(0.18, 0.34), 0.08));
    }
    else if (id == ICON_PLAY) // play
    {
        d = tri[0] - 0.1;
    }
    else if (id == ICON_SHARE) // share: three dots joined
    {
        vec2 a = vec2(0.5, 0.6);
        vec2 b = vec2(-0.52, 0.0);
        vec2 c = vec2(0.5, -0.6);
        d = min(min(length(p - a), length(p - b)), length(p - c)) - 0.25;
        d = min(d, min(seg[0], seg[1]) - 0.075);
    }
    else if (id == ICON_SOUND || id == ICON_SOUND_OFF)
    {
        d = sdSpeaker(p, tri[0], tri[1]);
        if (id == ICON_SOUND) // sound: speaker and two waves
        {
            d = min(d, sdArc(p - vec2(-0.1, 0.0), 0.0, 0.85, 0.44, 0.075));
            d = min(d, sdArc(p - vec2(-0.1, 0.0), 0.0, 0.85, 0.74, 0.075));
        }
        else // sound off: speaker and a cross
        {
            d = min(d, seg[0] - 0.08);
            d = min(d, seg[1] - 0.08);
        }
    }
    else if (id == ICON_MUSIC || id == ICON_MUSIC_OFF) // music: two beamed notes; music off: slashed
    {
        d = sdNotes(p, seg[0]);
        if (id == ICON_MUSIC_OFF)
        {
            d = withSlash(d, seg[1]);
        }
    }
    else if (id == ICON_GIFT) // gift: box, lid, ribbon and bow
    {
        d = sdRoundBox(p - vec2(0.0, -0.4), vec2(0.68, 0.5), 0.06);
        d = min(d, sdRoundBox(p - vec2(0.0, 0.2), vec2(0.82, 0.16), 0.06));
        d = max(d, -sdBox(p, vec2(0.07, 1.0)));
        d = min(d, abs(sdEllipse(rotate(p - vec2(-0.24, 0.58), -0.45), vec2(0.24, 0.15))) - 0.065);
        d = min(d, abs(sdEllipse(rotate(p - vec2(0.24, 0.58), 0.45), vec2(0.24, 0.15))) - 0.065);
    }
    else if (id == ICON_CHARACTER) // character: head and shoulders
    {
        float head = length(p - vec2(0.0, 0.42)) - 0.32;
        float body = sdRoundBox(p - vec2(0.0, -0.62), vec2(0.66, 0.4), 0.38);
        body = max(body, -(length(p - vec2(0.0, 0.42)) - 0.42));
        body = max(body, -(p.y + 0.92));
        d = min(head, body);
    }
    else if (id == ICON_CLOSE) // close
    {
        d = min(seg[0], seg[1]);
        d -= 0.13;
    }
    else if (id == ICON_REPLAY) // replay: an open circle turning anticlockwise, the arrowhead at the top
    {
        float head = 1.4;
        float gap = 1.0;
        d = sdArc(p, head - PI + 0.5 * gap, PI - 0.5 * gap, 0.6, 0.1);
        vec2 n = vec2(cos(head), sin(head));
        vec2 t = vec2(-n.y, n.x);
        vec2 e = 0.6 * n;
        d = min(d, sdTriangle(p, e + n * 0.3, e + t * 0.36, e - n * 0.3) - 0.03);
    }
    else if (id == ICON_LOCK) // lock
    {
        float shackle = abs(length(p - vec2(0.0, 0.2)) - 0.36) - 0.1;
        shackle = max(shackle, -(p.y - 0.2));
        shackle = min(shackle, min(seg[0], seg[1]) - 0.1);
        d = min(shackle, sdRoundBox(p - vec2(0.0, -0.42), vec2(0.64, 0.46), 0.12));
        float hole = min(length(p - vec2(0.0, -0.32)) - 0.13, sdBox(p - vec2(0.0, -0.5), vec2(0.055, 0.17)));
        d = max(d, -hole);
    }
    else if (id == ICON_CHECK) // check
    {
        d = min(seg[0], seg[1]);
        d -= 0.13;
    }
    else if (id == ICON_VIDEO) // video: a camera with a play mark
    {
        d = sdRoundBox(p - vec2(-0.2, 0.0), vec2(0.56, 0.44), 0.14);
        d = min(d, tri[0] - 0.03);
        d = max(d, -tri[1]);
    }
    else if (id == ICON_BACK || id == ICON_NEXT) // back and next arrows
    {
        d = seg[0];
        d = min(d, seg[1]);
        d = min(d, seg[2]);
        d -= 0.12;
    }
    else if (id == ICON_BALL) // ball: a lit sphere
    {
        float r = length(p);
        float light = clamp(1.0 - length(p - vec2(-0.38, 0.42)) / 1.5, 0.0, 1.0);
        vec3 col = vec3(0.5 + 0.62 * light);
        col += vec3(0.5) * (1.0 - smoothstep(0.0, 0.22, length(p - vec2(-0.34, 0.4))));
        return vec4(col, cover(r - 0.97, k));
    }
    else if (id == ICON_TWITTER) // twitter: a small bird
    {
        d = sdEllipse(rotate(p - vec2(-0.02, -0.12), 0.42), vec2(0.6, 0.36));
        d = min(d, length(p - vec2(0.42, 0.3)) - 0.25);
        d = min(d, tri[0]);
        d = min(d, tri[1] - 0.05);
        d = min(d, tri[2] - 0.02);
    }
    else if (id == ICON_FACEBOOK) // facebook: a lower-case f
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
    int method = int(uFill.x + 0.5);
    if (method == 0)
    {
        return 1.0;
    }
    float amount = uFill.y;
    int origin = int(uFill.z + 0.5);
    vec2 lo = uRect.xy - uRect.zw;
    vec2 size = uRect.zw * 2.0;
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
    vec2 v = px - uRect.xy;
    vec2 start = origin == 0 ? vec2(-1.0, 0.0) : origin == 1 ? vec2(1.0, 0.0) : origin == 2 ? vec2(0.0, -1.0) : vec2(0.0, 1.0);
    float turn = atan(start.y, start.x) - atan(v.y, v.x);
    if (uFill.w < 0.5)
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
    vec2 p = vPixel - uRect.xy;
    vec2 h = uRect.zw;
#ifdef SHAPE_ICONS
    float side = max(min(h.x, h.y), 0.5);
    vec4 ink = icon(uIcon, p / side, side);
    // The coin keeps its own gold: a tint only darkens it, as a pressed or disabled look does.
    vec3 tint = uIcon == ICON_COIN ? vec3(max(max(uColor.r, uColor.g), uColor.b)) : uColor.rgb;
#else
    vec4 ink = vec4(1.0, 1.0, 1.0, cover(sdRoundBox(p, h, uRadius), 1.0));
    if (uRadius > 0.0)
    {
        // Light from above: rounded panels and buttons look moulded rather than printed.
        ink.rgb *= mix(0.95, 1.045, clamp(p.y / max(h.y, 1.0) * 0.5 + 0.5, 0.0, 1.0));
    }
    if (uLip > 0.0)
    {
        ink.rgb *= mix(1.0, 0.8, clamp(uLip - h.y - p.y + 0.5, 0.0, 1.0));
    }
    vec3 tint = uColor.rgb;
#endif
#ifdef SHAPE_FILL
    float a = ink.a * fillMask(vPixel) * uColor.a;
#else
    float a = ink.a * uColor.a;
#endif
    fragColor = vec4(min(ink.rgb * tint, vec3(1.0)) * a, a);
}

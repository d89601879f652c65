// Every batched quad, shapes and letters alike, in one program: the driver makes and keeps code
// for each program and each of its vertex and set-up stages, which costs more memory than the
// few instructions a pixel the other kind's arithmetic adds. vParams.w tells them apart: 1 for a
// corner, 0 for an icon, -1 for a letter.
//
// Shapes: an icon's texel is its premultiplied colour; a corner's holds a distance to the
// outline, which vParams turns into coverage: clamp(t * x + y), eased with smoothstep when z is
// 1 (a shadow's soft edge).
//
// Letters: the font atlas holds distances to the outline; one screen pixel of distance is
// vParams.x of it, which turns the distance into a coverage with a one pixel soft edge at any
// size. A shadow's letters have a softness (vParams.y) that widens the edge and grows them a
// little.
in vec2 vUv;
in vec4 vColor;
flat in vec4 vParams;
out vec4 fragColor;
uniform sampler2D uAtlas;
void main()
{
    vec4 t = texture(uAtlas, vUv);
    float c = clamp(t.r * vParams.x + vParams.y, 0.0, 1.0);
    c = mix(c, c * c * (3.0 - 2.0 * c), vParams.z);
    vec4 shape = mix(t, vec4(c), vParams.w) * vColor;

    float fieldPerPixel = vParams.x;
    float softness = vParams.y;
    float w = fieldPerPixel * (1.0 + softness);
    float a = clamp((t.r - 0.5 + fieldPerPixel * softness * 0.5) / w + 0.5, 0.0, 1.0);
    fragColor = vParams.w < 0.0 ? vColor * a : shape;
}

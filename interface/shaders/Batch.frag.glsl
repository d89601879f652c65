// Every batched quad, shapes and letters alike. An icon's texel is its premultiplied colour; a
// corner's, or a letter's in the font atlas, holds a distance to the outline, which vParams turns
// into coverage: clamp(t * x + y), eased with smoothstep when z is 1 (a shadow's soft edge); w is
// 1 for a distance, 0 for an icon. Letters share the program (the driver makes and keeps code for
// each program and its stages) at no cost a pixel: their scale and offset are worked out per quad.
//
// BATCH_FLAT cuts it for the inside of a box, where every texel is full: coverage 1, so the
// colour is exactly the vertices' and the texture read (most of a software renderer's work on a
// pixel) can go.
in vec2 vUv;
in vec4 vColor;
flat in vec4 vParams;
out vec4 fragColor;
#if defined(BATCH_FLAT)
void main() { fragColor = vColor; }
#else
uniform sampler2D uAtlas;
void main()
{
    vec4 t = texture(uAtlas, vUv);
    float c = clamp(t.r * vParams.x + vParams.y, 0.0, 1.0);
    c = mix(c, c * c * (3.0 - 2.0 * c), vParams.z);
    fragColor = mix(t, vec4(c), vParams.w) * vColor;
}
#endif

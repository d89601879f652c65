// The background's colour from its corners, dithered (see Gradient.vert.glsl).
in vec3 vColor;

layout(location = 0) out vec4 fragColor;

void main()
{
    // A wide, gentle gradient shows 8-bit bands; a speck of noise hides them.
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5;
    fragColor = vec4(vColor + noise / 255.0, 1.0);
}

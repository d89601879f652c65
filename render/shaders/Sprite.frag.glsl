// The procedural sprites (the landing circle, shadows) and round soft particles.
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

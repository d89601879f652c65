// The meshes' light, or their outline colour (see Mesh.vert.glsl).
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

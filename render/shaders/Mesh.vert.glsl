// Meshes: soft hemisphere, one light and a little rim; "unlit" is the same with lighting off; and
// the darker outline behind lit meshes (one program less in the driver).
//
// Vertex inputs follow GlMeshCache's layout: 0 position, 1 normal, 2 colour, 3 uv, 4 the
// outline direction (the normals of every corner sharing a position, averaged). The outline is
// drawn from the mesh's fins instead, whose corners carry the same position and outline
// direction, the edge's two face normals in 1 and 2 (with 2's w saying whether the corner is on
// the outer side) and the edge's middle in 3 (see GlMeshCache::BuildFins). Meshes are drawn
// instanced: every copy of one mesh in one draw, each with its own placement (5-8), normal
// matrix (9-11), colour (12) and lighting switch (13). A software renderer spends more on each
// draw call than on the few hundred corners of a platform.
//
// The light is worked out here, at the corners, and only blended across each triangle: the
// shapes are round enough and the light soft enough that the picture differs from lighting
// every pixel by at most a few levels in a few pixels, while a software renderer spent a third
// of a level frame lighting every pixel of the platforms.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aEdgeMiddle;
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
// 1 while the outline is drawn from fins, 0 while it is the mesh's own back pushed out.
uniform float uOutlineFins;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uRimColor;

// The lit colour, already encoded for the display, and its coverage.
out vec4 vShaded;
flat out vec4 vInstanceColor;

void main()
{
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    mat3 normalMatrix = mat3(aNormal0, aNormal1, aNormal2);
    vec4 world = model * vec4(aPosition, 1.0);
    vInstanceColor = aInstanceColor;
    if (uOutlineWidth > 0.0)
    {
        // The outline: a fin along each edge with one face toward the eye and the other away.
        // The test uses only what the fin's four corners share, so they all agree; any other
        // fin folds into one point outside the view and draws nothing.
        vShaded = vec4(0.0);
        vec3 toEye = uCameraPosition - (model * vec4(aEdgeMiddle, 1.0)).xyz;
        bool firstFacing = dot(normalMatrix * aNormal, toEye) > 0.0;
        bool secondFacing = dot(normalMatrix * aColor.xyz, toEye) > 0.0;
        if (uOutlineFins > 0.5 && firstFacing == secondFacing)
        {
            gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
            return;
        }
        // The outer side (or every corner of a pushed-out back) is pushed out by a width that
        // grows with distance, so the line stays as thin on screen near the camera as far from
        // it; a fin's inner side stays on the edge.
        // Its colour is the copy's own: no light.
        if (uOutlineFins < 0.5 || aColor.w > 0.5)
        {
            vec3 outward = normalize(normalMatrix * aOutlineNormal);
            world.xyz += outward * (uOutlineWidth * distance(world.xyz, uCameraPosition));
        }
        gl_Position = uViewProjection * world;
        return;
    }
    gl_Position = uViewProjection * world;

    // Colours arrive in linear light; the result is encoded for the display at the end.
    vec4 tint = aInstanceColor;
    vec3 albedo = tint.rgb * aColor.rgb;
    vec3 n = normalize(normalMatrix * aNormal);
    vec3 toEye = normalize(uCameraPosition - world.xyz);
    // Wrapped diffuse keeps the shaded sides soft instead of black.
    float wrapped = clamp((dot(n, uLightDirection) + 0.4) / 1.4, 0.0, 1.0);
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 halfway = normalize(uLightDirection + toEye);
    // Whole powers by multiplying: a software renderer's pow() is a logarithm and an exponential.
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
    vec3 color = mix(lit, albedo, aUnlit);
    // A gentle shoulder instead of a hard clip keeps bright pastels from flattening out.
    color = color / (1.0 + max(color - 0.85, 0.0) * 0.9);
    vShaded = vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2)), tint.a * aColor.a);
}

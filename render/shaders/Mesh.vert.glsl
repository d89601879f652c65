// Meshes: soft hemisphere, one light and a little rim; "unlit" is the same with lighting off; and
// the darker outline behind lit meshes (one program less in the driver).
//
// Vertex inputs follow GlMeshCache's layout: 0 position, 1 normal, 2 colour, 3 uv, 4 the
// outline direction (the normals of every corner sharing a position, averaged). Meshes are drawn
// instanced: every copy of one mesh in one draw, each with its own placement (5-8), normal
// matrix (9-11), colour (12) and lighting switch (13). A software renderer spends more on each
// draw call than on the few hundred corners of a platform.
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

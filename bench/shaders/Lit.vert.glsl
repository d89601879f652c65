// The plain renderer's meshes (bench/NaiveSceneRenderer.h): one draw call a mesh, with its own
// uniforms.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
out vec3 vNormal;
void main()
{
    vec4 world = uModel * vec4(aPosition, 1.0);
    vNormal = transpose(inverse(mat3(uModel))) * aNormal;
    gl_Position = uViewProjection * world;
}

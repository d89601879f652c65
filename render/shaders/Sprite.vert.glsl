// Sprites and particles share one program (a program costs the driver several MiB): a sprite
// is a placed unit quad coloured by a uniform, a particle one of many camera-facing quads with
// its own centre, size and colour (uParticles 1).
layout(location = 0) in vec3 aPosition;
// Particles: the centre and size, and the colour, of each (per instance).
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aParticleColor;
layout(location = 3) in vec2 aUv;

uniform int uParticles;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec4 uColor;

out vec2 vUv;
out vec4 vColor;

void main()
{
    if (uParticles == 1)
    {
        // Spread in view space, so every particle faces the camera.
        vec4 viewPosition = uView * vec4(aCenterSize.xyz, 1.0);
        viewPosition.xy += aPosition.xy * (aCenterSize.w * 0.5);
        vUv = aPosition.xy * 0.5 + 0.5;
        vColor = aParticleColor;
        gl_Position = uProjection * viewPosition;
    }
    else
    {
        vUv = aUv;
        vColor = uColor;
        gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
    }
}

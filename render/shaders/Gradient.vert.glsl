// The level's background. It covers every pixel of the screen, so its fragment shader is kept to
// the least: the colour is mixed at the corners (a straight mix along the quad is the same per
// pixel) and the dither is interleaved gradient noise, a few multiplies instead of a sine. It lies
// at the far end of the depth range, so drawn after the solid shapes it shades only the pixels
// they leave uncovered.
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uViewProjection;
// Display colours, as the designer picked them.
uniform vec4 uTopColor;
uniform vec4 uBottomColor;
uniform float uShade;

out vec3 vColor;

void main()
{
    vColor = mix(uBottomColor.rgb, uTopColor.rgb, clamp(aUv.y, 0.0, 1.0)) * uShade;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
    gl_Position.z = gl_Position.w;
}

// The plain renderer's background: a straight mix from bottom to top.
uniform vec4 uTop;
uniform vec4 uBottom;
uniform vec2 uSize;
out vec4 fragColor;
void main()
{
    fragColor = vec4(mix(uBottom.rgb, uTop.rgb, gl_FragCoord.y / uSize.y), 1.0);
}

// The plain renderer's stand-in for text: quads placed in pixels, y down.
layout(location = 0) in vec2 aCorner;
uniform vec2 uSize;
void main()
{
    gl_Position = vec4(aCorner.x / uSize.x * 2.0 - 1.0, 1.0 - aCorner.y / uSize.y * 2.0, 0.0, 1.0);
}

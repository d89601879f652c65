// One analytic shape: a quad placed in pixels (uQuad: corner and size) over the view.
layout(location = 0) in vec2 aCorner;
uniform vec2 uViewSize;
uniform vec4 uQuad;
out vec2 vPixel;
void main()
{
    vPixel = uQuad.xy + aCorner * uQuad.zw;
    gl_Position = vec4(vPixel / uViewSize * 2.0 - 1.0, 0.0, 1.0);
}

// Every batched quad, shapes and letters alike: placed in pixels, with its texture place, colour
// and the four numbers its fragment shader reads.
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
uniform vec2 uViewSize;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vParams;
void main()
{
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
    gl_Position = vec4(aPosition / uViewSize * 2.0 - 1.0, 0.0, 1.0);
}

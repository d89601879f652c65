// The atlas holds distances to the outline; one screen pixel of distance is vParams.x of it,
// which turns the distance into a coverage with a one pixel soft edge at any size. A shadow's
// letters have a softness (vParams.y) that widens the edge and grows them a little.
in vec2 vUv;
in vec4 vColor;
flat in vec4 vParams;
out vec4 fragColor;
uniform sampler2D uAtlas;
void main()
{
    float d = texture(uAtlas, vUv).r;
    float fieldPerPixel = vParams.x;
    float softness = vParams.y;
    float w = fieldPerPixel * (1.0 + softness);
    float a = clamp((d - 0.5 + fieldPerPixel * softness * 0.5) / w + 0.5, 0.0, 1.0);
    fragColor = vColor * a;
}

// The meshes' light, worked out at the corners (see Mesh.vert.glsl), or their outline colour.
in vec4 vShaded;
flat in vec4 vInstanceColor;

// 1 while drawing outlines: their colour arrives already encoded for the display.
uniform float uOutline;

layout(location = 0) out vec4 fragColor;

void main()
{
    fragColor = uOutline > 0.5 ? vInstanceColor : vShaded;
}

// The plain renderer's stand-in for text: a flat, nearly opaque white.
out vec4 fragColor;
void main()
{
    fragColor = vec4(1.0, 1.0, 1.0, 0.95);
}

// The plain renderer's diffuse light.
in vec3 vNormal;
uniform vec4 uColor;
out vec4 fragColor;
void main()
{
    vec3 n = normalize(vNormal);
    vec3 l = normalize(vec3(-0.35, 0.85, -0.4));
    float diffuse = max(dot(n, l), 0.0);
    vec3 ambient = mix(vec3(0.45), vec3(0.6), n.y * 0.5 + 0.5);
    fragColor = vec4(uColor.rgb * (ambient + diffuse * 0.45), 1.0);
}

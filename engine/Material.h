#pragma once

#include "engine/Color.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine
{

class Material;
using MaterialPtr = std::shared_ptr<Material>;

// How a surface is drawn: a shader by name ("lit", "unlit", "gradient", "sprite", "particle")
// and named colour properties for it. The main colour is the property "_Color", which every
// material has; the background's gradient shader reads "_TopColor" and "_TopBottom".
//
// Materials are shared between renderers; a renderer that changes colours works on its own
// copy (Renderer::GetMaterial), so recolouring one platform never touches another.
class Material
{
  public:
    static constexpr const char* MainColorProperty = "_Color";
    // The gradient's two colours; the bottom one is spelt "_TopBottom", as the shader was designed.
    static constexpr const char* TopColorProperty = "_TopColor";
    static constexpr const char* BottomColorProperty = "_TopBottom";

    explicit Material(std::string shaderName = "lit", std::string materialName = "Material");

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& Shader() const { return shader; }
    void SetShader(std::string value) { shader = std::move(value); }

    Color GetColor() const { return properties[0].second; }
    void SetColor(Color value) { properties[0].second = value; }

    // Setting a property that already exists only writes the colour (no allocation), which
    // the per-frame colour fades rely on. Reading a property the material lacks gives clear
    // black.
    void SetColor(const std::string& property, Color value);
    Color GetColor(const std::string& property) const;
    bool HasProperty(const std::string& property) const;
    const std::vector<std::pair<std::string, Color>>& ColorProperties() const { return properties; }

    // A copy with the same shader and colours, named "<name> (Instance)".
    MaterialPtr Clone() const;

  private:
    std::string name;
    std::string shader;
    // Few per material: a flat list beats a map and keeps the order stable for the renderer.
    std::vector<std::pair<std::string, Color>> properties;
};

} // namespace Engine

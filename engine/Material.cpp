/*
 * Keeps a material's colours as a list of name and colour pairs, which the calls that take a name
 * search from the front by exact match.
 */
#include "engine/Material.h"

namespace Engine
{

Material::Material(std::string shaderName, std::string materialName)
    : name(std::move(materialName)), shader(std::move(shaderName))
{
    // The main colour must stay the first entry, because the colour calls without a name read and
    // write index 0 directly.
    properties.emplace_back(MainColorProperty, Color::White());
}

void Material::SetColor(const std::string& property, Color value)
{
    for (auto& entry : properties)
    {
        if (entry.first == property)
        {
            entry.second = value;
            return;
        }
    }
    properties.emplace_back(property, value);
}

Color Material::GetColor(const std::string& property) const
{
    for (const auto& entry : properties)
    {
        if (entry.first == property)
        {
            return entry.second;
        }
    }
    return Color::Clear();
}

bool Material::HasProperty(const std::string& property) const
{
    for (const auto& entry : properties)
    {
        if (entry.first == property)
        {
            return true;
        }
    }
    return false;
}

MaterialPtr Material::Clone() const
{
    auto copy = std::make_shared<Material>(*this);
    // Cloning a clone adds the suffix once more.
    copy->name = name + " (Instance)";
    return copy;
}

} // namespace Engine

#pragma once

#include "engine/Color.h"
#include "engine/EnumNames.h"

#include <cstdint>
#include <string>

namespace Lumora
{

// One ball look as designers describe it in characters.json: the catalogue builds a character
// template from it (a model of the given kind in the given colour).
struct CharacterData
{
    // The few model kinds the catalogue can build: a smooth ball, a low-poly ball with flat
    // faces, and a ball with a ring around it (two meshes).
    enum class MeshKind
    {
        Sphere,
        Faceted,
        Ringed,
    };
    // The names characters.json writes them with.
    static constexpr Engine::EnumName<MeshKind> MeshKindNames[] = {
        {"sphere", MeshKind::Sphere}, {"faceted", MeshKind::Faceted}, {"ringed", MeshKind::Ringed}};

    // Unique in the catalogue: it is the stored key of the unlock flag and the picture's name.
    std::string characterName;
    std::int32_t characterPrice = 0;
    Engine::Color color = Engine::Color::White();
    MeshKind mesh = MeshKind::Sphere;
};

} // namespace Lumora

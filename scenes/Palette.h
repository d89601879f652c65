#pragma once

#include "engine/Color.h"

// The interface's colours, every screen's in one place. Most screens share one set of soft
// pastels and one dark ink; the home screen has lighter pastels of its own on its lavender sky,
// and the house ads a set of their own, so a colour that differs between them has a name of its
// own (HomeInk beside Ink) rather than one name with two values.
namespace Lumora::Palette
{

using Engine::Color;

// The menus, the shop and the level: the ink is dark enough to read at a glance on every panel.
inline constexpr Color Ink(0.16f, 0.18f, 0.30f, 1.0f);
inline constexpr Color Card(1.0f, 1.0f, 1.0f, 0.94f);
inline constexpr Color Lilac(0.58f, 0.48f, 0.94f, 1.0f);
inline constexpr Color Mint(0.30f, 0.74f, 0.56f, 1.0f);
inline constexpr Color Gold(0.96f, 0.72f, 0.22f, 1.0f);
inline constexpr Color Peach(0.97f, 0.60f, 0.45f, 1.0f);
inline constexpr Color Coral(0.93f, 0.47f, 0.52f, 1.0f);
inline constexpr Color Sky(0.40f, 0.66f, 0.93f, 1.0f);
// The pale veil over the level behind its panels.
inline constexpr Color Veil(0.96f, 0.94f, 1.0f, 0.55f);
// The result card is dark, so the pure green and red of the result stand out.
inline constexpr Color ResultCard(0.20f, 0.21f, 0.34f, 0.90f);
// The revive countdown's track, under its lilac fill.
inline constexpr Color TrackLilac(0.88f, 0.85f, 0.98f, 1.0f);

// The shop: each character's round backdrop (a shade lighter than the countdown's track), the
// strip its list sits on, and the dark cover over a locked character.
inline constexpr Color ItemLilac(0.90f, 0.88f, 0.98f, 1.0f);
inline constexpr Color Strip(1.0f, 1.0f, 1.0f, 0.35f);
inline constexpr Color Cover(0.08f, 0.08f, 0.16f, 0.72f);

// The home screen: soft pastels on a pale lavender sky, with one deep ink for the words.
inline constexpr Color HomeInk(0.27f, 0.24f, 0.43f, 1.0f);
inline constexpr Color Pill(1.0f, 1.0f, 1.0f, 0.88f);
inline constexpr Color HomeCoral(1.0f, 0.60f, 0.62f, 1.0f);
inline constexpr Color Rose(1.0f, 0.72f, 0.80f, 1.0f);
inline constexpr Color HomeMint(0.56f, 0.86f, 0.76f, 1.0f);
inline constexpr Color Lavender(0.71f, 0.68f, 0.96f, 1.0f);
inline constexpr Color Butter(1.0f, 0.84f, 0.52f, 1.0f);
inline constexpr Color HomeSky(0.60f, 0.80f, 1.0f, 1.0f);
inline constexpr Color HomePeach(1.0f, 0.76f, 0.60f, 1.0f);
inline constexpr Color SoftBlue(0.55f, 0.66f, 0.96f, 1.0f);
inline constexpr Color Cream(1.0f, 0.98f, 0.95f, 1.0f);
// The daily reward's days: a tile each, green once claimed.
inline constexpr Color Tile(0.93f, 0.91f, 1.0f, 1.0f);
inline constexpr Color ClaimedTint(0.60f, 0.86f, 0.75f, 1.0f);
inline constexpr Color ClaimedInk(0.10f, 0.36f, 0.27f, 1.0f);
// Darkens the home screen behind the daily reward.
inline constexpr Color Backdrop(0.10f, 0.08f, 0.18f, 0.55f);

// The house ads: a darker ink and a brighter mint and gold, to read over their moving pictures.
inline constexpr Color AdInk(0.12f, 0.15f, 0.25f, 1.0f);
inline constexpr Color AdShade(0.0f, 0.0f, 0.0f, 0.35f);
inline constexpr Color AdMint(0.37f, 0.84f, 0.63f, 1.0f);
inline constexpr Color AdGold(1.0f, 0.79f, 0.30f, 1.0f);

} // namespace Lumora::Palette

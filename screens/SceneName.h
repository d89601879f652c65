#pragma once

namespace Lumora
{

// The game's scenes by the names they are registered and asked for under.
class SceneName
{
  public:
    static constexpr const char* Home = "Home";
    static constexpr const char* Ingame = "Ingame";
    static constexpr const char* Character = "Character";
    static constexpr const char* Loading = "Loading";
};

} // namespace Lumora

#pragma once

namespace Lumora
{

// Physics layers of the scenes. The ball probes the platform bodies, centres and coins on their
// own layers; the title-screen ball lands on the ground.
class Layers
{
  public:
    static constexpr int Default = 0;
    static constexpr int Platform = 8;
    static constexpr int PlatformCenter = 9;
    static constexpr int Coin = 10;
    static constexpr int Ground = 11;

    static constexpr int Mask(int layer) { return 1 << layer; }
};

} // namespace Lumora

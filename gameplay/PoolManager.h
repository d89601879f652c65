#pragma once

#include "engine/Behaviour.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "gameplay/PlatformColorsConfig.h"
#include "gameplay/PlatformCreationData.h"
#include "gameplay/PlatformSelectionData.h"

#include <vector>

namespace Lumora
{

class ItemController;
class PlatformController;

// Hands out inactive platforms by shape and size and inactive coins, cloning a template only
// when none is free. Clones are never destroyed, so a level reaches a steady state quickly.
class PoolManager : public Engine::Behaviour
{
  public:
    static PoolManager* Instance();

    // Null when the catalogue has no template for the request (designer data is checked for
    // that before the game starts).
    PlatformController* GetPlatformControl(PlatformType type, PlatformSize size);
    ItemController* GetCoinControl();

    // Clones, before the level's first platform is placed, as many platforms of each shape and
    // size and as many coins as any `window` consecutive records of the plan can have in play at
    // once, so the pool never clones during play. The clones of a kind are made in the order play
    // would ask for them, and each request takes the first free one, as before. Each platform is
    // given `colours` at once, so it has its own materials before play too.
    void Prepare(const std::vector<PlatformCreationData>& plan, int window, const PlatformColorsConfig* colours);

    void SetCoinControlTemplate(Engine::Prefab coinTemplate) { coinControlTemplate = std::move(coinTemplate); }
    void SetListPlatformSelectionData(std::vector<PlatformSelectionData> data)
    {
        listPlatformSelectionData = std::move(data);
    }

    const std::vector<PlatformController*>& ListPlatformControl() const { return listPlatformControl; }
    const std::vector<ItemController*>& ListCoinControl() const { return listCoinControl; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    PlatformController* ClonePlatform(PlatformType type, PlatformSize size);
    ItemController* CloneCoin();

    Engine::Prefab coinControlTemplate;
    std::vector<PlatformSelectionData> listPlatformSelectionData;
    std::vector<ItemController*> listCoinControl;
    std::vector<PlatformController*> listPlatformControl;
};

} // namespace Lumora

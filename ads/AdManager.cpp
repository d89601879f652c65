#include "ads/AdManager.h"

#include "engine/World.h"

namespace Lumora
{

bool AdManager::IsRewardedVideoAdReady() const { return false; }

void AdManager::ShowRewardedVideoAd() {}

} // namespace Lumora

/*
 * Checks that one service registry lasts across scene loads. The services scene is loaded twice,
 * and the second registry and its services must be gone before a frame is stepped, while the first
 * keeps its objects and their state.
 */
#include "services/ServicesManager.h"

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "services/CoinManager.h"
#include "services/SoundManager.h"
#include "tests/support/LevelFixture.h"

using namespace Engine;
using namespace Lumora;

namespace
{

class ServicesManagerTest : public LevelFixture
{
  protected:
    // Null entries and behaviours on destroyed objects are skipped, since both can still be in the
    // world's list. The cast also counts types derived from T.
    template <class T> int Alive() const
    {
        int count = 0;
        for (const Behaviour* behaviour : world.Behaviours())
        {
            if (behaviour != nullptr && dynamic_cast<const T*>(behaviour) != nullptr &&
                !behaviour->GetGameObject().IsDestroyed())
            {
                ++count;
            }
        }
        return count;
    }
};

} // namespace

TEST_F(ServicesManagerTest, TheFirstRegistryStaysAndALaterCopyGoesAtOnceWithItsServices)
{
    LoadServices();
    Step();
    ServicesManager* first = ServicesManager::Instance();
    ASSERT_NE(first, nullptr);
    CoinManager* coins = first->CoinManager();
    SoundManager* sound = first->SoundManager();
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(&first->GetGameObject().GetScene(), &world.PersistentScene()) << "it survives scene loads";
    // Four collected coins mark this instance; a fresh CoinManager would report 0.
    coins->AddCollectedCoins(4);

    // The scene comes again with its own registry: that copy is gone before the next frame.
    LoadServices();
    EXPECT_EQ(Alive<ServicesManager>(), 1);
    EXPECT_EQ(Alive<CoinManager>(), 1);
    EXPECT_EQ(Alive<SoundManager>(), 1);
    EXPECT_EQ(ServicesManager::Instance(), first);
    // The pointers are compared again after a frame, in case a leftover of the copy takes over
    // late.
    Step();
    EXPECT_EQ(ServicesManager::Instance()->CoinManager(), coins);
    EXPECT_EQ(ServicesManager::Instance()->SoundManager(), sound);
    EXPECT_EQ(coins->CollectedCoins(), 4) << "the first registry's services keep their state";
}

/*
 * Builds the row of character models for the character scene and keeps one of them active. Start
 * clones the catalogue's templates in order, hides each clone and then activates the stored
 * choice; OnSelectedCharacter later moves the active state to another clone by name. Both tell the
 * screen which character is shown. The screen is looked up anew each time, and the models work
 * without it.
 */
#include "characters/CharacterManager.h"

#include "characters/CharacterContainer.h"
#include "characters/CharacterController.h"
#include "engine/GameObject.h"
#include "engine/SceneSingleton.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "screens/CharacterViewController.h"
#include "screens/ViewManager.h"
#include "services/ServicesManager.h"

#include <algorithm>

using namespace Engine;

namespace Lumora
{

namespace
{
thread_local SceneSingleton<CharacterManager> instance;

// Null when there is no view manager or its screen is of another type, so callers check before
// use.
CharacterViewController* Screen()
{
    ViewManager* views = ViewManager::Instance();
    return views != nullptr ? dynamic_cast<CharacterViewController*>(views->CharacterViewController()) : nullptr;
}
} // namespace

CharacterManager* CharacterManager::Instance() { return instance.Get(); }

void CharacterManager::Awake() { instance.Claim(*this); }

void CharacterManager::OnDestroy() { instance.Release(*this); }

void CharacterManager::Start()
{
    if (ViewManager* views = ViewManager::Instance())
    {
        views->OnLoadingSceneDone(World::Current().ActiveScene().Name());
    }
    const CharacterContainer* catalogue = ServicesManager::Instance()->CharacterContainer();
    const std::vector<CharacterController*>& templates = catalogue->CharacterControls();
    if (templates.empty())
    {
        return; // nothing to show; the designer data check never lets this through
    }
    // A stored number outside the catalogue (it may have shrunk since) is clamped for this scene
    // only; the stored value stays as it is.
    const int last = static_cast<int>(templates.size()) - 1;
    // With five characters last is 4, so a stored 7 selects 4 and a stored -1 selects 0.
    const int selected = std::clamp(catalogue->SelectedCharacterIndex(), 0, last);

    CharacterViewController* screen = Screen();
    for (int i = 0; i <= last; ++i)
    {
        GameObject* clone =
            templates[static_cast<size_t>(i)]->Template().Instantiate(Vector3::Zero(), Quaternion::Identity());
        CharacterController* character = clone->GetComponent<CharacterController>();
        character->SetSequenceNumber(i);
        // Stores the unlock flag of a character seen for the first time, before the screen gets an
        // item for it.
        character->OnSetup();
        // Every clone starts hidden, so exactly one is active once the selected one is switched on
        // below.
        clone->SetActive(false);
        clone->GetTransform().SetParent(&GetTransform(), true);
        listCharacterControl.push_back(character);
        if (screen != nullptr)
        {
            screen->CreateCharacterItem(character->CharacterName());
        }
    }
    // The list gained one clone per template in the same order, so the clamped catalogue index
    // fits it too.
    CharacterController* shown = listCharacterControl[static_cast<size_t>(selected)];
    shown->GetGameObject().SetActive(true);
    if (screen != nullptr)
    {
        screen->HandleOnSelectCharacterItem(shown);
    }
}

// Scaling by the frame's time keeps the speed independent of the frame rate: a full turn takes 36
// seconds.
void CharacterManager::Update() { GetTransform().RotateAround(Vector3::Up(), TurnSpeed * Time::DeltaTime()); }

void CharacterManager::OnSelectedCharacter(const std::string& charName)
{
    CharacterViewController* screen = Screen();
    // The loop does not stop at the match, because the clones after it must be hidden too. A name
    // that no clone has hides them all and leaves the screen uncalled.
    for (CharacterController* character : listCharacterControl)
    {
        if (character->CharacterName() == charName)
        {
            character->GetGameObject().SetActive(true);
            if (screen != nullptr)
            {
                screen->HandleOnSelectCharacterItem(character);
            }
        }
        else
        {
            character->GetGameObject().SetActive(false);
        }
    }
}

} // namespace Lumora

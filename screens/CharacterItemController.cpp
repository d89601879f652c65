/*
 * Drives one entry of the character list. SetElements has to supply the images and the cover
 * before OnSetup, which stores the character's name; the tap and the lock check both work from
 * that name later. The frame colour is changed from outside through OnSelect and OnDeselect, and a
 * tap only passes the name to the CharacterManager.
 */
#include "screens/CharacterItemController.h"

#include "characters/CharacterContainer.h"
#include "characters/CharacterController.h"
#include "characters/CharacterManager.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/PictureLibrary.h"
#include "engine/RectTransform.h"
#include "engine/UiImage.h"
#include "engine/World.h"
#include "screens/ViewManager.h"
#include "services/ServicesManager.h"

using namespace Engine;

namespace Lumora
{

namespace
{
const Color Unselected(0.0f, 1.0f, 0.0f, 1.0f);

// The main colour of the named character's model, to tint the template's own picture with when
// the character has none; white when the catalogue does not know the name.
Color ModelColour(const std::string& name)
{
    ServicesManager* services = ServicesManager::Instance();
    const CharacterContainer* catalogue = services != nullptr ? services->CharacterContainer() : nullptr;
    if (catalogue == nullptr)
    {
        return Color::White();
    }
    for (const CharacterController* character : catalogue->CharacterControls())
    {
        if (character->CharacterName() != name)
        {
            continue;
        }
        // Only the first renderer is asked; without one, or without a material on it, the tint is
        // white and leaves the picture as it is.
        const MeshRenderer* renderer = character->GetMeshRender(0);
        return renderer != nullptr && renderer->SharedMaterial() != nullptr ? renderer->SharedMaterial()->GetColor()
                                                                            : Color::White();
    }
    return Color::White();
}
} // namespace

void CharacterItemController::OnSetup(const std::string& characterName)
{
    charName = characterName;
    characterItemRoundImg->color = Color::White();
    const PictureLibrary* pictures = World::Current().Services().pictures;
    if (pictures != nullptr && pictures->HasPicture(charName))
    {
        characterImg->SetOverrideSprite(charName);
        // Setting white again removes a model tint left by an earlier setup of the same item.
        characterImg->color = Color::White();
    }
    else
    {
        // The template's own picture (a plain ball) stands in, in the model's colour.
        characterImg->ClearOverrideSprite();
        characterImg->color = ModelColour(charName);
    }
    // Needs charName, so it comes after the name is stored.
    HandleLockPanel();
}

void CharacterItemController::OnClick()
{
    ViewManager::Instance()->PlayClickButtonSound();
    if (CharacterManager* manager = CharacterManager::Instance())
    {
        manager->OnSelectedCharacter(charName);
    }
}

void CharacterItemController::HandleLockPanel()
{
    // The setting stored under the character's own name is the unlock flag; an absent one reads as
    // 0, which means locked. Nothing here watches it, so this must be called again after an
    // unlock, as CharacterViewController does.
    if (World::Current().Settings().GetInt(charName, 0) != 0)
    {
        blackPanelTrans->GetTransform().SetAsFirstSibling();
    }
    else
    {
        blackPanelTrans->GetTransform().SetAsLastSibling();
    }
}

void CharacterItemController::OnSelect() { characterItemRoundImg->color = Color::White(); }

void CharacterItemController::OnDeselect() { characterItemRoundImg->color = Unselected; }

} // namespace Lumora

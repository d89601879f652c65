/*
 * Ties each scene name to a function that fills a world with that scene from the shared game
 * content.
 */
#include "scenes/SceneCatalog.h"

#include "engine/World.h"
#include "scenes/CharacterSceneBuilder.h"
#include "scenes/GameContent.h"
#include "scenes/HomeSceneBuilder.h"
#include "scenes/IngameSceneBuilder.h"
#include "scenes/LoadingSceneBuilder.h"
#include "screens/SceneName.h"

namespace Lumora
{

// Each lambda holds its own copy of the shared pointer, so the content lives as long as a
// registered builder does. It must not be null, since the builders dereference it.
void SceneCatalog::Register(Engine::World& world, std::shared_ptr<const GameContent> content)
{
    world.RegisterScene(SceneName::Ingame, [content](Engine::World& w) { IngameSceneBuilder::Build(w, *content); });
    world.RegisterScene(SceneName::Home, [content](Engine::World& w) { HomeSceneBuilder::Build(w, *content); });
    world.RegisterScene(SceneName::Character,
                        [content](Engine::World& w) { CharacterSceneBuilder::Build(w, *content); });
    world.RegisterScene(SceneName::Loading, [content](Engine::World& w) { LoadingSceneBuilder::Build(w, *content); });
}

} // namespace Lumora

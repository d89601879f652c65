/*
 * Shares the owning object's life token; the component must be attached first.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"

namespace Engine
{

std::shared_ptr<LifeToken> Component::Token() const { return gameObject->life; }

} // namespace Engine

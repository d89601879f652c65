#include "engine/Component.h"

#include "engine/GameObject.h"

namespace Engine
{

Transform& Component::GetTransform() const { return gameObject->GetTransform(); }

std::shared_ptr<LifeToken> Component::Token() const { return gameObject->life; }

} // namespace Engine

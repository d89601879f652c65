#include "engine/Input.h"

#include "engine/World.h"

namespace Engine
{

bool Input::GetMouseButtonDown(int button) { return button == 0 && World::Current().GetInput().PressedThisFrame(); }
bool Input::GetMouseButtonUp(int button) { return button == 0 && World::Current().GetInput().ReleasedThisFrame(); }
bool Input::GetMouseButton(int button) { return button == 0 && World::Current().GetInput().Held(); }
Vector3 Input::MousePosition() { return World::Current().GetInput().Position(); }

} // namespace Engine

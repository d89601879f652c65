#pragma once

#include <string>
#include <vector>

namespace Engine
{

class Transform;

// A loaded scene: its name and its root objects in sibling order. The objects themselves are
// kept by the world; a scene only knows which roots belong to it.
class Scene
{
  public:
    explicit Scene(std::string sceneName) : name(std::move(sceneName)) {}

    const std::string& Name() const { return name; }
    const std::vector<Transform*>& Roots() const { return roots; }
    // Room for this many roots, for objects that come and go between a parent and the roots.
    void ReserveRoots(std::size_t count) { roots.reserve(count); }

  private:
    friend class Transform;
    friend class GameObject;
    friend class World;

    std::string name;
    std::vector<Transform*> roots;
};

} // namespace Engine

#pragma once

#include "engine/Quaternion.h"
#include "engine/Vector3.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine
{

class GameObject;
class Transform;

// A template object: a name and a builder that dresses a fresh root object with components and
// children. Instantiating builds a new tree; the components of the whole tree wake together
// once it is complete, so they can find each other in Awake.
class Prefab
{
  public:
    using Builder = std::function<void(GameObject& root)>;

    Prefab() = default;
    Prefab(std::string name, Builder builder)
        : data(std::make_shared<const Data>(Data{std::move(name), std::move(builder)}))
    {
    }

    bool IsSet() const { return data != nullptr; }
    const std::string& Name() const { return data->name; }

    // Builds a clone in the current world's active scene (or under `parent`).
    GameObject* Instantiate(const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) const;

    // Runs the builder on a fresh root (used by World::Instantiate).
    void Build(GameObject& root) const
    {
        if (data && data->builder)
        {
            data->builder(root);
        }
    }

  private:
    struct Data
    {
        std::string name;
        Builder builder;
    };
    std::shared_ptr<const Data> data;
};

} // namespace Engine

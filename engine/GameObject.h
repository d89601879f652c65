#pragma once

#include "engine/Component.h"
#include "engine/ComponentType.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine
{

class Scene;
class World;

// A node of the scene: a name, a layer, an active flag, a transform and components. An object
// is active in the hierarchy only when it and every parent are active. Objects are created
// through the world (World::CreateGameObject) and belong to a scene.
class GameObject
{
  public:
    GameObject(World& world, Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    int Layer() const { return layer; }
    void SetLayer(int value);

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    Scene& GetScene() const { return *scene; }
    World& GetWorld() const { return *world; }

    bool ActiveSelf() const { return activeSelf; }
    // Kept up to date as objects are activated and moved between parents, so asking is cheap.
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    // Deactivating runs OnDisable down the tree and stops the routines of every behaviour in it.
    void SetActive(bool value);

    bool IsDestroyed() const { return !life->alive; }
    Ref<GameObject> SelfRef() { return Ref<GameObject>(this, life); }

    template <class T, class... Args> T* AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T> T* GetComponent() const
    {
        for (const auto& c : components)
        {
            if (T* typed = ComponentType::Cast<T>(c.get()))
            {
                return typed;
            }
        }
        return nullptr;
    }

    // This object first, then its children depth first in sibling order.
    template <class T> T* GetComponentInChildren() const
    {
        if (T* own = GetComponent<T>())
        {
            return own;
        }
        for (int i = 0; i < transform.ChildCount(); ++i)
        {
            if (T* found = transform.GetChild(i)->GetGameObject().GetComponentInChildren<T>())
            {
                return found;
            }
        }
        return nullptr;
    }

    template <class T> void GetComponentsInChildren(std::vector<T*>& out) const
    {
        for (const auto& c : components)
        {
            if (T* typed = ComponentType::Cast<T>(c.get()))
            {
                out.push_back(typed);
            }
        }
        for (int i = 0; i < transform.ChildCount(); ++i)
        {
            transform.GetChild(i)->GetGameObject().GetComponentsInChildren(out);
        }
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Finds a descendant by a path of names separated by '/'.
    GameObject* FindChild(const std::string& path) const;

  private:
    friend class Transform;
    friend class Behaviour;
    friend class World;
    friend class Component;

    void Attach(std::unique_ptr<Component> component);
    // Brings every component in line with whether the object is now active in the hierarchy:
    // Awake the first time, OnEnable or OnDisable on a change, routines stopped when inactive.
    void HierarchyActivityChanged(bool wasActive);
    // Works out activeInHierarchy again for this object and its whole tree, after its own flag
    // or its parent changed; before any hook runs, so hooks see the tree as it now is.
    void RefreshActivity();
    // Tells the world that the behaviours of this object may have changed what they wait for.
    void BehavioursChanged();
    // `destroying` carries a deactivation through the whole tree even though the objects still
    // count as active while they are being torn down.
    void ApplyActivity(bool active, bool destroying = false);
    void NotifyEnabledState(Component& component);
    void MoveToScene(Scene& target);
    // Immediate destruction of this object and its children; memory is kept by the world until
    // the end of the frame so that callers up the stack stay safe.
    void DestroyTree();

    World* world;
    Scene* scene;
    std::string name;
    int layer = 0;
    bool activeSelf = true;
    // This object and every parent are active, and it is not destroyed.
    bool activeInHierarchy = true;
    std::shared_ptr<LifeToken> life;
    Transform transform;
    std::vector<std::unique_ptr<Component>> components;
};

} // namespace Engine

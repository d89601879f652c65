#pragma once

#include "engine/Ref.h"

namespace Engine
{

class GameObject;
class Transform;

// Anything attached to an object. Components live exactly as long as their object.
class Component
{
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& GetGameObject() const { return *gameObject; }
    Transform& GetTransform() const { return *transform; }

    // A reference to this component that reads as empty once its object is destroyed.
    template <class T> static Ref<T> RefTo(T* component)
    {
        return component != nullptr ? Ref<T>(component, component->Token()) : Ref<T>();
    }

  protected:
    // Life cycle, called by the engine. A plain component only hears about creation, activity
    // and destruction; behaviours add the per-frame steps.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // True when the engine should send this component OnEnable and OnDisable.
    virtual bool IsEnabledSelf() const { return true; }

  private:
    friend class GameObject;
    friend class Behaviour;
    friend class World;
    friend class ComponentType;
    std::shared_ptr<LifeToken> Token() const;

    GameObject* gameObject = nullptr;
    // The object's transform, kept here as it is asked for all the time.
    Transform* transform = nullptr;
    // The number of this component's own class (ComponentType), set when it is attached.
    int kind = -1;
    bool awoken = false;
    bool enabledNotified = false;
};

} // namespace Engine

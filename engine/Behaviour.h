#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace Engine
{

class World;

// A component with per-frame steps and timed routines. The engine calls, in this order within a
// frame: Start (once, before the first Update), Update; routines resume afterwards.
class Behaviour : public Component
{
  public:
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const { return enabled && gameObject != nullptr && gameObject->ActiveInHierarchy(); }

    // Runs the routine at once up to its first wait, then once per frame as its waits allow.
    // The routine belongs to this behaviour and stops when its object is deactivated or
    // destroyed. Starting on an inactive object does nothing.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

  protected:
    Behaviour();
    ~Behaviour() override;

    virtual void Start() {}
    bool IsEnabledSelf() const override { return enabled; }

  private:
    friend class World;
    friend class GameObject;

    // Once a frame while started, enabled and active; classes override it where they need it.
    // Private here, so no override can call this one: reaching it means the class has no Update
    // of its own, and the world then stops calling it (most pooled and interface behaviours
    // have none).
    virtual void Update();

    // The world whose frame runs this behaviour: the one current when it was made.
    World* world;
    bool enabled = true;
    bool started = false;
    bool hasNoUpdate = false;
    size_t updateSlot = 0;
};

} // namespace Engine

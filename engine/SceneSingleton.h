#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/World.h"

namespace Engine
{

// The one live instance of a scene's manager, which the rest of the scene reaches through the
// class's Instance(). The newest instance to wake takes over; an older one that is still around
// is destroyed with its object, so two managers never answer at once. The reference reads empty
// once its instance is gone.
//
//     namespace { Engine::SceneSingleton<PoolManager> instance; }
//     PoolManager* PoolManager::Instance() { return instance.Get(); }
//     void PoolManager::Awake() { instance.Claim(*this); }
//     void PoolManager::OnDestroy() { instance.Release(*this); }
template <class T> class SceneSingleton
{
  public:
    // When the older instance's object goes: at once (its hooks run inside Claim and it takes no
    // further part in the frame), or at the end of the frame, as World::Destroy does.
    enum class Older
    {
        DestroyNow,
        DestroyAtEndOfFrame,
    };

    T* Get() const { return instance.Get(); }

    // Called from the instance's Awake.
    void Claim(T& self, Older older = Older::DestroyNow)
    {
        if (T* previous = instance.Get(); previous != nullptr && previous != &self)
        {
            if (older == Older::DestroyNow)
            {
                World::Current().DestroyImmediate(&previous->GetGameObject());
            }
            else
            {
                World::Current().Destroy(&previous->GetGameObject());
            }
        }
        instance = Component::RefTo(&self);
    }

    // Called from the instance's OnDestroy: only the instance that holds the place gives it up,
    // so an older one dying after a newer took over leaves the newer in place.
    void Release(T& self)
    {
        if (instance.Get() == &self)
        {
            instance.Reset();
        }
    }

  private:
    Ref<T> instance;
};

} // namespace Engine

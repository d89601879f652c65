#pragma once

#include <memory>

namespace Engine
{

// Shared between an object and every reference to it; it outlives the object so that a
// reference can tell that its object is gone.
struct LifeToken
{
    bool alive = true;
};

// A reference to an object (or to a component of it) that reads as empty once the object has
// been destroyed. Game code keeps these instead of raw pointers wherever an object may die
// while the reference is held.
template <class T> class Ref
{
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target, std::shared_ptr<LifeToken> token) : ptr(target), life(std::move(token)) {}

    T* Get() const { return (ptr != nullptr && life && life->alive) ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    void Reset()
    {
        ptr = nullptr;
        life.reset();
    }

  private:
    T* ptr = nullptr;
    std::shared_ptr<LifeToken> life;
};

} // namespace Engine

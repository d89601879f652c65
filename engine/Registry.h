#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Engine
{

// Every live component of one kind, in creation order (physics queries and drawing rely on
// that order). Components add themselves when made and remove themselves when freed.
template <class T> class Registry
{
  public:
    void Add(T* item)
    {
        items.push_back(item);
        ++version;
    }
    void Remove(T* item)
    {
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
        ++version;
    }
    const std::vector<T*>& Items() const { return items; }
    size_t Count() const { return items.size(); }
    // Moves on with every item added or removed, so a view sorted from the items can tell that
    // it is out of date.
    std::uint64_t Version() const { return version; }

  private:
    std::vector<T*> items;
    std::uint64_t version = 0;
};

} // namespace Engine

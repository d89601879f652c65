#pragma once

#include <algorithm>
#include <vector>

namespace Engine
{

// Every live component of one kind, in creation order (physics queries and drawing rely on
// that order). Components add themselves when made and remove themselves when freed.
template <class T> class Registry
{
  public:
    void Add(T* item) { items.push_back(item); }
    void Remove(T* item) { items.erase(std::remove(items.begin(), items.end(), item), items.end()); }
    const std::vector<T*>& Items() const { return items; }
    size_t Count() const { return items.size(); }

  private:
    std::vector<T*> items;
};

} // namespace Engine

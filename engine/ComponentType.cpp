#include "engine/ComponentType.h"

#include <typeindex>
#include <unordered_map>

namespace Engine
{

int ComponentType::IdOf(const std::type_info& type)
{
    // Keyed by the type itself (its name), so one class seen through two type records still
    // gets one number.
    thread_local std::unordered_map<std::type_index, int> ids;
    return ids.try_emplace(std::type_index(type), static_cast<int>(ids.size())).first->second;
}

} // namespace Engine

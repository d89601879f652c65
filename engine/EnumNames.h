#pragma once

#include <cstddef>
#include <string_view>

namespace Engine
{

// How one value of an enumeration is spelt where people write or read it: the designer data, the
// trace. Each enumeration that has names keeps one table of them beside its declaration, and every
// reader and writer looks them up through NameOf and FromName, so a name is spelt in one place.
template <class T> struct EnumName
{
    const char* name;
    T value;
};

// The name of `value`, or `missing` for a value the table does not hold.
template <class T, std::size_t N>
constexpr const char* NameOf(const EnumName<T> (&names)[N], T value, const char* missing = nullptr)
{
    for (const EnumName<T>& entry : names)
    {
        if (entry.value == value)
        {
            return entry.name;
        }
    }
    return missing;
}

// The value spelt `name`, matched exactly (case included); false, with `out` untouched, for any other text.
template <class T, std::size_t N> constexpr bool FromName(const EnumName<T> (&names)[N], std::string_view name, T& out)
{
    for (const EnumName<T>& entry : names)
    {
        if (name == entry.name)
        {
            out = entry.value;
            return true;
        }
    }
    return false;
}

} // namespace Engine

#pragma once

#include "engine/Component.h"

#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine
{

// Fast answers to "is this component a T?" for the look-ups that run every frame (find the
// collider of a hit, the behaviours of an object going inactive, the elements of the interface).
// A dynamic_cast that fails compares type names letter by letter; here every kind of component
// gets a small number when it is first attached, and each asked-for type keeps one answer per
// kind, worked out once by a real dynamic_cast. Numbers and answers are kept per thread, like
// the scenes that use them.
class ComponentType
{
  public:
    // The number of the component's own (most derived) class; the same class always gets the
    // same number.
    static int IdOf(const std::type_info& type);

    template <class T> static T* Cast(Component* component)
    {
        if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<Component, std::remove_cv_t<T>>)
        {
            if (component == nullptr)
            {
                return nullptr;
            }
            const int id = KindOf(*component);
            std::vector<Answer>& answers = AnswersFor<std::remove_cv_t<T>>();
            const size_t at = static_cast<size_t>(id);
            if (id >= 0 && at < answers.size() && answers[at] != Answer::Unknown)
            {
                return answers[at] == Answer::Is ? static_cast<T*>(component) : nullptr;
            }
            T* typed = dynamic_cast<T*>(component);
            if (id >= 0)
            {
                if (answers.size() <= at)
                {
                    answers.resize(at + 1, Answer::Unknown);
                }
                answers[at] = typed != nullptr ? Answer::Is : Answer::IsNot;
            }
            return typed;
        }
        else
        {
            return dynamic_cast<T*>(component);
        }
    }

    template <class T> static const T* Cast(const Component* component)
    {
        return Cast<const T>(const_cast<Component*>(component));
    }

  private:
    enum class Answer : unsigned char
    {
        Unknown,
        Is,
        IsNot,
    };

    template <class T> static std::vector<Answer>& AnswersFor()
    {
        thread_local std::vector<Answer> answers;
        return answers;
    }

    static int KindOf(const Component& component) { return component.kind; }
};

} // namespace Engine

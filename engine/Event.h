#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Engine
{

// A multicast callback: handlers run synchronously, in the order they subscribed. A handler is
// known by its owner, so a behaviour unsubscribes with `this`. Handlers may subscribe or
// unsubscribe while the event is being raised; a handler removed during a raise is not called.
template <class... Args> class Event
{
  public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(const void* owner, Handler handler) { handlers.push_back({owner, std::move(handler), true}); }

    void Unsubscribe(const void* owner)
    {
        for (Entry& entry : handlers)
        {
            if (entry.owner == owner)
            {
                entry.live = false;
            }
        }
        if (raising == 0)
        {
            Compact();
        }
    }

    void Raise(Args... args)
    {
        ++raising;
        const std::size_t count = handlers.size();
        for (std::size_t i = 0; i < count; ++i)
        {
            if (handlers[i].live)
            {
                // Copy: the handler may add subscribers, which can move the vector.
                Handler handler = handlers[i].handler;
                handler(args...);
            }
        }
        if (--raising == 0)
        {
            Compact();
        }
    }

    std::size_t SubscriberCount() const
    {
        std::size_t n = 0;
        for (const Entry& entry : handlers)
        {
            n += entry.live ? 1 : 0;
        }
        return n;
    }

  private:
    struct Entry
    {
        const void* owner;
        Handler handler;
        bool live;
    };

    void Compact()
    {
        std::erase_if(handlers, [](const Entry& e) { return !e.live; });
    }

    std::vector<Entry> handlers;
    int raising = 0;
};

} // namespace Engine

#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>

namespace Lumora
{

// One JSON line per game event, for `--trace`. Nothing is built unless a sink is attached, so
// the game pays nothing for it in ordinary play.
class GameTrace
{
  public:
    using Value = std::variant<int, double, bool, std::string>;
    using Sink = std::function<void(const std::string& line)>;

    static void SetSink(Sink sink);
    static bool Enabled();
    static void Emit(const char* event, std::initializer_list<std::pair<const char*, Value>> fields);
};

} // namespace Lumora

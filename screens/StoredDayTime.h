#pragma once

#include "engine/LocalDateTime.h"

#include <string>

namespace Lumora
{

// The stored form of a daily reward's time: year, month, day, hour, minute and second in decimal
// without leading zeros, joined by ':' (7 March, 09:05:02 reads Y:3:7:9:5:2).
class StoredDayTime
{
  public:
    static std::string Format(const Engine::LocalDateTime& time);
    // False when the text is not six such numbers making a real date and time; further parts
    // after the sixth are ignored.
    static bool Parse(const std::string& text, Engine::LocalDateTime& time);
};

} // namespace Lumora

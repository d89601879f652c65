#pragma once

#include "gameplay/LerpType.h"

#include <string>

namespace Lumora
{

// The level data may name a curve instead of giving its number. Names are the enumeration's own,
// spelled exactly (Liner included) and matched case-sensitively.
bool LerpTypeFromName(const std::string& name, LerpType& lerpType);
// The name of a known curve, or nullptr for a value outside the enumeration.
const char* LerpTypeName(LerpType lerpType);

} // namespace Lumora

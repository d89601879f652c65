#pragma once

namespace Lumora
{

// The graphics driver's libraries stay mapped until the process ends in sanitizer builds. The
// driver keeps some memory for the life of the process and is unloaded at shutdown; the leak
// checker would then see that memory allocated from an unknown place, which no suppression can
// name without also covering the game. Kept mapped, every such leak names the driver's library,
// and tools/lsan.supp matches exactly those.
class LoadedLibraryPin
{
  public:
    // Marks every shared library loaded so far as never to be unloaded (sanitizer builds only).
    static void PinAll();
};

} // namespace Lumora

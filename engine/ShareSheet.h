#pragma once

#include "engine/ShareRequest.h"

namespace Engine
{

// The phone's native share sheet. A file whose path is empty or names no existing file is left
// out of the request; a request left with no file and with empty subject and text opens nothing.
// Nothing comes back to the game.
class ShareSheet
{
  public:
    virtual ~ShareSheet() = default;

    virtual void Share(const ShareRequest& request) = 0;
};

} // namespace Engine

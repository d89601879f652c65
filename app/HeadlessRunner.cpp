#include "app/HeadlessRunner.h"

#include "app/GameSession.h"

#include <cstdio>

namespace Lumora
{

int HeadlessRunner::Run(GameSession& session)
{
    constexpr float step = 1.0f / 60.0f;
    while (!session.Finished())
    {
        session.Frame(step);
    }
    std::printf("%s\n", session.Summary().c_str());
    return 0;
}

} // namespace Lumora

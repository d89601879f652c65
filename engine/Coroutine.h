#pragma once

// The one place that knows where the compiler keeps coroutine support. The browser toolchain's
// C++ library still ships it under <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace Engine
{
namespace Co = std;
}
#else
#include <experimental/coroutine>
namespace Engine
{
namespace Co = std::experimental;
}
#endif

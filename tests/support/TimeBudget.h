#pragma once

namespace vr::test {

// A bound on how long something may take, in milliseconds. Programs built with the
// sanitizers run several times slower, text layout and painting up to eight times
// when every test runs at once: the bound widens by as much there, so it still
// tells a freeze from a cost, and never fails on instrumentation alone. The plain
// build keeps the bound itself.
constexpr int timeBudgetMs(int ms)
{
#ifdef __SANITIZE_ADDRESS__ // set by the compiler with -fsanitize=address
    return ms * 8;
#else
    return ms;
#endif
}

} // namespace vr::test

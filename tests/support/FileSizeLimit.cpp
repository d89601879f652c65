/*
 * Lowers the soft file size limit and ignores SIGXFSZ, then puts both back once.
 */
#include "tests/support/FileSizeLimit.h"

#include <csignal>

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    if (getrlimit(RLIMIT_FSIZE, &old) != 0)
    {
        return;
    }
    rlimit small = old;
    small.rlim_cur = bytes;
    // By default SIGXFSZ ends the process; ignored, an oversized write fails with EFBIG instead.
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    active = setrlimit(RLIMIT_FSIZE, &small) == 0;
    if (!active)
    {
        std::signal(SIGXFSZ, oldHandler);
    }
}

FileSizeLimit::~FileSizeLimit() { Lift(); }

void FileSizeLimit::Lift()
{
    if (active)
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        active = false;
    }
}

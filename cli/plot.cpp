#include "cli/commands.h"

#include <cstdio>

namespace sluvara::cli {

int RunPlot(int, char *[])
{
    std::fputs("sluvara-cli: 'plot' is not available yet\n", stderr);
    return kExitUsage;
}

}  // namespace sluvara::cli

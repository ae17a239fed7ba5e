#include "cli/commands.h"

#include <cstdio>

namespace sluvara::cli {

int RunReport(int, char *[])
{
    std::fputs("sluvara-cli: 'report' is not available yet\n", stderr);
    return kExitUsage;
}

}  // namespace sluvara::cli

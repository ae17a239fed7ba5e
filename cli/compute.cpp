#include "cli/commands.h"

#include <cstdio>

namespace sluvara::cli {

int RunCompute(int, char *[])
{
    std::fputs("sluvara-cli: 'compute' is not available yet\n", stderr);
    return kExitUsage;
}

}  // namespace sluvara::cli

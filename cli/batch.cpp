#include "cli/commands.h"

#include <cstdio>

namespace sluvara::cli {

int RunBatch(int, char *[])
{
    std::fputs("sluvara-cli: 'batch' is not available yet\n", stderr);
    return kExitUsage;
}

}  // namespace sluvara::cli

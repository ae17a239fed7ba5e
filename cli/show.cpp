#include "cli/commands.h"

#include <cstdio>

namespace sluvara::cli {

int RunShow(int, char *[])
{
    std::fputs("sluvara-cli: 'show' is not available yet\n", stderr);
    return kExitUsage;
}

}  // namespace sluvara::cli

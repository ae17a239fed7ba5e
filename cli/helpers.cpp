#include "cli/helpers.h"

#include "cli/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace sluvara::cli {

int RunHelper(const char *name, char *argv[])
{
    // One absolute folder, fixed when this program was built: never the
    // current folder, PATH or wherever argv[0] points, which a user's
    // surroundings could plant a program in.
    static_assert(SLUVARA_HELPER_DIR[0] == '/', "the helpers' folder must be an absolute path");
    const std::string path = std::string(SLUVARA_HELPER_DIR "/") + name;
    ::execv(path.c_str(), argv);
    const int error = errno;
    std::fprintf(stderr, "sluvara-cli: cannot run %s: %s\n", path.c_str(), std::strerror(error));
    return kExitUsage;
}

}  // namespace sluvara::cli

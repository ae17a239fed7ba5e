#include "cli/helpers.h"

#include "cli/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <limits.h>
#include <unistd.h>

namespace sluvara::cli {

int RunHelper(const char *name, char *argv[])
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = ".";
    if (length > 0) {
        dir.assign(self, static_cast<std::size_t>(length));
        dir.erase(dir.rfind('/') == std::string::npos ? 0 : dir.rfind('/'));
    }
    // Installed: libexec beside bin; in the build tree: the same folder.
    const std::string candidates[] = {dir + "/" SLUVARA_LIBEXEC_FROM_BIN "/" + name, dir + "/" + name};
    int error = ENOENT;
    for (const std::string &path : candidates) {
        if (::access(path.c_str(), X_OK) != 0)
            continue;
        ::execv(path.c_str(), argv);
        error = errno;
    }
    std::fprintf(stderr, "sluvara-cli: cannot run %s: %s\n", name, std::strerror(error));
    return kExitUsage;
}

}  // namespace sluvara::cli

#include "engine/profile/profile.h"

namespace sluvara {

std::string WithoutLineBreaks(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text)
        if (c != '\r' && c != '\n')
            result.push_back(c);
    return result;
}

}  // namespace sluvara

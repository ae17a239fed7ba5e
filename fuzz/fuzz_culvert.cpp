// The culvert on arbitrary named texts ("name=value" lines): it must never
// crash, and every answer it gives must be finite, with the barrels' and
// the road's flows adding up to the whole.
#include "engine/hydraulics/culvert.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace sluvara;

namespace {

void Require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_culvert: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    NamedTexts texts;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos)
            texts.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
        start = end + 1;
    }
    CulvertInputs inputs;
    if (ReadCulvertInputs(texts, inputs))
        return 0;
    const CulvertOutcome outcome = ComputeCulvert(inputs);
    if (outcome.error)
        return 0;
    const CulvertResult &r = outcome.result;
    Require(std::isfinite(r.headwater) && std::isfinite(r.outletVelocity) && std::isfinite(r.outletDepth),
            "a headwater, outlet depth or velocity that is not finite");
    if (r.overtopping)
        Require(std::fabs(r.overtopping->culvertDischarge + r.overtopping->roadwayDischarge -
                          inputs.discharge) <= 1e-6 * std::max(1.0, inputs.discharge),
                "split flows that do not add up");
    return 0;
}

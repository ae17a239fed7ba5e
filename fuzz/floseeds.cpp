// Writes a few profile files into the folder given as argument: the fuzzer's
// starting points, one per shape plus the awkward ones.
#include "engine/profile/shapes.h"
#include "files/floformat.h"

#include <cstdio>
#include <string>

using namespace sluvara;

namespace {

using Row = std::array<std::string, ProfileTable::kColumns>;

ProfileRecord Profile(ChannelShape shape, UnitSystem units, int stations)
{
    ProfileRecord p;
    p.shape = shape;
    p.units = units;
    p.channelName = DefaultChannelName(shape);
    p.inputs = {"500", "40", "6", "0.02", "0.001", "2.00", "2"};
    p.outputs = {"1.66", "15.48", "0.99", "7.91", "downstream"};
    for (int i = 0; i < stations; ++i)
        p.rows.push_back(
            Row{std::to_string(i * 25) + ".00", "2.00", "2.06", "20.00", "2.00", "14.00", "19.82"});
    return p;
}

bool Write(const std::string &folder, const char *name, const std::string &bytes)
{
    const std::string path = folder + "/" + name;
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: fuzz_floseeds FOLDER\n", stderr);
        return 1;
    }
    const std::string folder = argv[1];
    bool ok = true;
    ok &= Write(folder, "trapezoidal.flo",
                WriteProfileFile(Profile(ChannelShape::Trapezoidal, UnitSystem::English, 31)));
    ok &= Write(folder, "circular.flo", WriteProfileFile(Profile(ChannelShape::Circular, UnitSystem::SI, 5)));
    ok &= Write(folder, "ushaped.flo",
                WriteProfileFile(Profile(ChannelShape::UShaped, UnitSystem::English, 1)));

    ProfileRecord elongated = Profile(ChannelShape::ElongatedCircular, UnitSystem::SI, 49);
    elongated.channelName = "  Caf\xC3\xA9, \xE2\x82\xAC";
    elongated.outputs.normalDepth = elongated.outputs.normalArea = "----";
    ok &= Write(folder, "elongated.flo", WriteProfileFile(elongated));

    std::string legacy = WriteProfileFile(Profile(ChannelShape::Trapezoidal, UnitSystem::SI, 2));
    const std::string name = "Trapezoidal Channel";
    legacy.replace(legacy.find(name), name.size(), "Caf\xE9 \x80");  // an older file's Windows-1252 name
    for (std::size_t crlf; (crlf = legacy.find("\r\n")) != std::string::npos;)
        legacy.erase(crlf, 1);
    ok &= Write(folder, "legacy-lf.flo", legacy);
    return ok ? 0 : 1;
}

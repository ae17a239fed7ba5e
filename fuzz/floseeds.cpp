// Writes a few profile files into the folder given as argument: the fuzzer's
// starting points, one per shape plus the awkward ones.
#include "files/floformat.h"
#include "engine/profile/shapes.h"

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

bool Write(const std::string &folder, const char *name, const QByteArray &bytes)
{
    const std::string path = folder + "/" + name;
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file) ==
                    static_cast<std::size_t>(bytes.size());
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

    QByteArray legacy = WriteProfileFile(Profile(ChannelShape::Trapezoidal, UnitSystem::SI, 2));
    legacy.replace("Trapezoidal Channel", "Caf\xE9 \x80");  // an older file's Windows-1252 name
    legacy.replace("\r\n", "\n");
    ok &= Write(folder, "legacy-lf.flo", legacy);
    return ok ? 0 : 1;
}

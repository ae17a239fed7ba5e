// Prints everything Compute shows for many random field texts (every shape,
// both unit systems): the field texts after it, the output labels, the
// message and every cell of the table, one line per item. Two builds that
// print the same bytes compute the same profiles; compare their md5s after
// changing the engine:
//
//   build/bench/profile_texts [COUNT] | md5sum      (30000 by default)
//
// The texts mix ordinary numbers, tiny and huge ones, zeros, signs and words,
// so that failures part way and refusals are reached as often as profiles.
#include "engine/profile/computecommand.h"
#include "tests/common/randomtexts.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace sluvara;
using sluvara::testdata::RandomTexts;

int main(int argc, char **argv)
{
    const long count = argc > 1 ? std::atol(argv[1]) : 30000;
    RandomTexts texts(27);
    for (long i = 0; i < count; ++i) {
        const auto [fields, shape, units] = texts.nextCase();
        ProfileTable table;
        table.InitProfileTable();
        const ComputeCommandResult result = RunComputeCommand(fields, shape, units, table);
        const FieldTexts &f = result.fields;
        const ProfileOutputs &o = result.outputs;
        std::printf("case %ld\nfields %s|%s|%s|%s|%s|%s|%s\n", i, f.length.c_str(), f.discharge.c_str(),
                    f.diameterOrWidth.c_str(), f.manningsN.c_str(), f.invertSlope.c_str(),
                    f.controlDepth.c_str(), f.side.c_str());
        std::printf("outputs %d %s|%s|%s|%s|%s\n", result.cleared ? 1 : 0, o.normalDepth.c_str(),
                    o.normalArea.c_str(), o.criticalDepth.c_str(), o.criticalArea.c_str(), o.control.c_str());
        if (result.message)
            std::printf("message %s\n", result.message->text.c_str());
        for (int row = 1; row < ProfileTable::kRows && !table.cell(row, 0).empty(); ++row) {
            std::string line;
            for (int column = 0; column < ProfileTable::kColumns; ++column)
                line += (column ? "|" : "") + table.cell(row, column);
            std::printf("%s\n", line.c_str());
        }
    }
    return 0;
}

#include "python/design.h"

#include "python/conversions.h"
#include "python/problems.h"

#include "engine/hydraulics/culvert.h"
#include "engine/hydraulics/design.h"
#include "engine/numerictext.h"
#include "engine/profile/shapes.h"
#include "files/culvertformats.h"
#include "files/designformats.h"
#include "files/sectionfile.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace sluvara::python {

namespace {

constexpr int kMaxRatingRows = 100000;

py::value_error Usage(const char *function, const std::string &problem)
{
    return py::value_error(std::string(function) + "(): " + problem);
}

std::optional<std::string> Text(const py::handle &value, const char *name)
{
    return TextOf(value.ptr(), false, name);
}

std::optional<std::string> Given(const py::dict &values, const char *name)
{
    if (!values.contains(name))
        return std::nullopt;
    return Text(values[name], name);
}

struct Common {
    ChannelShape shape = ChannelShape::None;
    UnitSystem units = UnitSystem::English;
};

Common ReadCommon(const char *function, const py::handle &shape, const py::handle &units)
{
    Common common;
    const std::optional<std::string> shapeText = Text(shape, "shape");
    if (!shapeText)
        throw Usage(function, "shape is required");
    const auto known = ShapeFromName(*shapeText);
    if (!known)
        throw Usage(function, "unknown shape '" + *shapeText +
                                  "' (trapezoidal, circular, u-shaped or elongated-circular)");
    common.shape = *known;
    if (const std::optional<std::string> unitsText = Text(units, "units")) {
        const auto system = UnitsFromName(*unitsText);
        if (!system)
            throw Usage(function, "unknown units '" + *unitsText + "' (english or si)");
        common.units = *system;
    }
    return common;
}

// The size and the keyword that gave it ("diameter" or "width").
std::pair<std::optional<std::string>, const char *> ReadSize(const char *function, const py::dict &values)
{
    const auto diameter = Given(values, "diameter");
    const auto width = Given(values, "width");
    if (diameter && width)
        throw py::type_error(std::string(function) + "(): give diameter or width, not both");
    return {diameter ? diameter : width, width ? "width" : "diameter"};
}

const char *QuantityKeyword(DesignQuantity quantity, const char *sizeKeyword)
{
    switch (quantity) {
    case DesignQuantity::Discharge: return "discharge";
    case DesignQuantity::Size: return sizeKeyword;
    case DesignQuantity::ManningsN: return "n";
    case DesignQuantity::Slope: return "slope";
    case DesignQuantity::Depth: return "depth";
    case DesignQuantity::Side: return "side";
    }
    return "";
}

py::object RefusalObject(const Message &refusal, const char *keyword)
{
    return py::make_tuple(py::none(), refusal.title, refusal.text,
                          keyword ? py::object(py::str(keyword)) : py::none(), false);
}

}  // namespace

py::tuple DesignJson(const py::dict &quantities, const py::handle &shape, const py::handle &units,
                     const py::handle &solve, const py::handle &maxDepthRatio)
{
    const char *function = "design";
    const Common common = ReadCommon(function, shape, units);
    DesignTexts texts;
    texts.discharge = Given(quantities, "discharge");
    texts.depth = Given(quantities, "depth");
    texts.manningsN = Given(quantities, "n");
    texts.slope = Given(quantities, "slope");
    texts.side = Given(quantities, "side");
    const auto [size, sizeKeyword] = ReadSize(function, quantities);
    texts.size = size;
    const bool hasSide = HasSideField(common.shape);
    if (!hasSide)
        texts.side.reset();  // as compute, the shapes without one ignore it

    const std::optional<std::string> solveText = Text(solve, "solve");
    if (!solveText)
        throw Usage(function, "solve is required");
    const std::optional<DesignQuantity> named = DesignQuantityNamed(*solveText);
    if (!named)
        throw Usage(function,
                    "unknown quantity '" + *solveText + "' for solve (" + kDesignQuantityWords + ")");
    const DesignQuantity unknown = *named;
    if (unknown == DesignQuantity::Side && !hasSide)
        throw Usage(function, "solve='side': a " + std::string(ShapeName(common.shape)) +
                                  " section has no side slope or side height");

    std::optional<double> ratio;
    if (const std::optional<std::string> ratioText = Text(maxDepthRatio, "max_depth_ratio")) {
        if (unknown != DesignQuantity::Size || !isClosedConduit({common.shape, 1, 0}))
            throw Usage(function,
                        "max_depth_ratio sizes a closed conduit: it needs solve='diameter' and a "
                        "circular or elongated-circular shape");
        if (texts.depth)
            throw Usage(function, "give depth or max_depth_ratio, not both");
        const double value = IsNumericText(*ratioText) ? ValueOfText(*ratioText) : std::nan("");
        if (!(value > 0 && value <= 1))
            throw Usage(function,
                        "max_depth_ratio must be a number above 0 and at most 1, not '" + *ratioText + "'");
        ratio = value;
    }

    for (const DesignQuantity quantity :
         {DesignQuantity::Discharge, DesignQuantity::Depth, DesignQuantity::Size, DesignQuantity::ManningsN,
          DesignQuantity::Slope, DesignQuantity::Side}) {
        if (quantity == DesignQuantity::Side && !hasSide)
            continue;
        const std::string keyword =
            quantity == DesignQuantity::Size ? "diameter (or width)" : QuantityKeyword(quantity, "");
        const bool present = texts[quantity].has_value();
        if (quantity == unknown) {
            if (present)
                throw Usage(function, keyword + " is what solve finds: leave it out");
            continue;
        }
        if (quantity == DesignQuantity::Depth && ratio)
            continue;
        if (!present)
            throw Usage(function, keyword + " is required");
    }

    DesignRequest request;
    request.shape = common.shape;
    request.units = common.units;
    request.unknown = unknown;
    request.maxDepthRatio = ratio;
    if (const auto refusal = ReadDesignTexts(texts, request.known)) {
        const auto quantity = RefusedQuantity(texts, *refusal);
        return py::make_tuple(
            py::none(),
            RefusalObject(*refusal, quantity ? QuantityKeyword(*quantity, sizeKeyword) : nullptr));
    }
    std::string json;
    {
        py::gil_scoped_release release;
        const DesignAnswer answer{request.shape, request.units, request.unknown, *solveText,
                                  SolveDesign(request)};
        json = sluvara::DesignJson(answer);
    }
    return py::make_tuple(json, py::none());
}

py::tuple RatingJson(const py::dict &geometry, const py::handle &shape, const py::handle &units,
                     const py::handle &discharges, const py::handle &from, const py::handle &to,
                     const py::handle &steps)
{
    const char *function = "rating";
    const Common common = ReadCommon(function, shape, units);
    DesignTexts texts;
    texts.manningsN = Given(geometry, "n");
    texts.slope = Given(geometry, "slope");
    texts.side = Given(geometry, "side");
    const auto [size, sizeKeyword] = ReadSize(function, geometry);
    texts.size = size;
    if (!HasSideField(common.shape))
        texts.side.reset();
    else if (!texts.side)
        texts.side = "";  // as compute: an absent side is an empty field
    if (!texts.size)
        throw Usage(function, "diameter (or width) is required");
    if (!texts.manningsN)
        throw Usage(function, "n is required");
    if (!texts.slope)
        throw Usage(function, "slope is required");

    const std::optional<std::string> fromText = Text(from, "from_");
    const std::optional<std::string> toText = Text(to, "to");
    const bool spaced = fromText || toText || !steps.is_none();
    std::vector<std::string> listed;
    int count = 0;
    if (!discharges.is_none()) {
        if (spaced)
            throw Usage(function, "give from_, to and steps, or discharges, not both");
        if (PyUnicode_Check(discharges.ptr()))
            throw py::type_error("rating(): discharges must be a sequence of values, not a str");
        for (const py::handle value : discharges) {
            if (listed.size() >= static_cast<std::size_t>(kMaxRatingRows))
                throw Usage(function,
                            "discharges lists more than " + std::to_string(kMaxRatingRows) + " discharges");
            listed.push_back(Text(value, "discharges").value_or(""));
        }
        if (listed.empty())
            throw Usage(function, "discharges lists no discharge");
    } else {
        if (!fromText || !toText || steps.is_none())
            throw Usage(function, "give from_, to and steps, or discharges");
        if (!PyLong_Check(steps.ptr()) || PyBool_Check(steps.ptr()))
            throw py::type_error("rating(): steps must be an int");
        const long long value = steps.cast<long long>();
        if (value < 2 || value > kMaxRatingRows)
            throw Usage(function, "steps must be a whole number from 2 to " + std::to_string(kMaxRatingRows) +
                                      ", not " + std::to_string(value));
        count = static_cast<int>(value);
        listed = {*fromText, *toText};
    }

    // The checks of sluvara-cli rating, in its order: every discharge's
    // numeric check, the geometry with the first, then each discharge.
    const char *dischargeKeyword = count ? "from_" : "discharges";
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (!PassesNumericField(listed[i]))
            return py::make_tuple(
                py::none(), RefusalObject(messages::InputError(), count && i == 1 ? "to" : dischargeKeyword));
    texts.discharge = listed.front();
    DesignValues values;
    if (const auto refusal = ReadDesignTexts(texts, values)) {
        const auto quantity = RefusedQuantity(texts, *refusal);
        const char *keyword = !quantity ? nullptr
                              : *quantity == DesignQuantity::Discharge
                                  ? dischargeKeyword
                                  : QuantityKeyword(*quantity, sizeKeyword);
        return py::make_tuple(py::none(), RefusalObject(*refusal, keyword));
    }
    RatingRequest request;
    request.shape = common.shape;
    request.units = common.units;
    request.size = values.size;
    request.manningsN = values.manningsN;
    request.slope = values.slope;
    request.side = values.side;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        DesignTexts one;
        one.discharge = listed[i];
        DesignValues value;
        if (const auto refusal = ReadDesignTexts(one, value))
            return py::make_tuple(py::none(),
                                  RefusalObject(*refusal, count && i == 1 ? "to" : dischargeKeyword));
        request.discharges.push_back(value.discharge);
    }
    if (count) {
        const double low = request.discharges[0], high = request.discharges[1];
        request.discharges.clear();
        for (int i = 0; i < count; ++i)
            request.discharges.push_back(i == count - 1 ? high : low + (high - low) * i / (count - 1));
    }
    std::string json;
    {
        py::gil_scoped_release release;
        json = sluvara::RatingJson(ComputeRating(request));
    }
    return py::make_tuple(json, py::none());
}

py::tuple CulvertAnswer(const py::dict &inputs)
{
    NamedTexts texts;
    for (const auto &[key, value] : inputs) {
        std::string name = py::str(key).cast<std::string>();
        if (const auto text = Text(value, name.c_str()))
            texts.emplace_back(name, *text);
    }
    CulvertInputs culvert;
    std::optional<Message> refusal;
    CulvertOutcome outcome;
    {
        py::gil_scoped_release release;
        refusal = ReadCulvertInputsWithFiles(texts, culvert);
        if (!refusal) {
            outcome = ComputeCulvert(culvert);
            refusal = outcome.error;
        }
    }
    if (refusal)
        return py::make_tuple(py::none(),
                              py::make_tuple(py::none(), refusal->title, refusal->text, py::none(), false));
    return py::make_tuple(sluvara::CulvertJson(culvert, outcome.result), py::none());
}

}  // namespace sluvara::python

#include "cases/caseinput.h"

#include "engine/profile/profile.h"
#include "files/profileformats.h"

namespace sluvara::cases {

namespace {

constexpr std::array<const char *, kCaseOptionCount> kOptionNames = [] {
    std::array<const char *, kCaseOptionCount> names{};
    for (std::size_t i = 0; i < kCaseFields.size(); ++i)
        names[i] = kCaseFields[i].option;
    names[static_cast<std::size_t>(CaseOption::Width)] = kWidthName;
    return names;
}();

std::optional<std::string> &Option(CaseOptions &options, CaseOption option)
{
    return options[static_cast<std::size_t>(option)];
}

}  // namespace

const char *CaseOptionName(CaseOption option)
{
    return kOptionNames[static_cast<std::size_t>(option)];
}

std::optional<CaseOption> CaseOptionFromName(std::string_view name, char separator)
{
    for (std::size_t i = 0; i < kCaseOptionCount; ++i) {
        const std::string_view known = kOptionNames[i];
        if (known.size() != name.size())
            continue;
        bool same = true;
        for (std::size_t c = 0; c < known.size() && same; ++c)
            same = known[c] == '-' ? name[c] == separator : name[c] == known[c];
        if (same)
            return static_cast<CaseOption>(i);
    }
    return std::nullopt;
}

std::variant<CaseInput, CaseOptionsProblem> CaseInputFromOptions(CaseOptions options)
{
    using Kind = CaseOptionsProblem::Kind;
    CaseInput input;
    const std::optional<std::string> &shapeText = Option(options, CaseOption::Shape);
    if (!shapeText)
        return CaseOptionsProblem{Kind::Missing, CaseOption::Shape, {}};
    const auto shape = ShapeFromName(*shapeText);
    if (!shape)
        return CaseOptionsProblem{Kind::UnknownShape, CaseOption::Shape, *shapeText};
    input.shape = *shape;

    if (const std::optional<std::string> &unitsText = Option(options, CaseOption::Units)) {
        const auto units = UnitsFromName(*unitsText);
        if (!units)
            return CaseOptionsProblem{Kind::UnknownUnits, CaseOption::Units, *unitsText};
        input.units = *units;
    }

    std::optional<std::string> &diameter = Option(options, CaseOption::Diameter);
    std::optional<std::string> &width = Option(options, CaseOption::Width);
    if (diameter && width)
        return CaseOptionsProblem{Kind::BothDiameterAndWidth, CaseOption::Width, {}};
    if (!diameter)
        diameter = std::move(width);
    for (const CaseOption required :
         {CaseOption::Length, CaseOption::Discharge, CaseOption::Diameter, CaseOption::N, CaseOption::Slope})
        if (!Option(options, required))
            return CaseOptionsProblem{Kind::Missing, required, {}};

    FieldTexts &fields = input.fields;
    fields.length = std::move(*Option(options, CaseOption::Length));
    fields.discharge = std::move(*Option(options, CaseOption::Discharge));
    fields.diameterOrWidth = std::move(*diameter);
    fields.manningsN = std::move(*Option(options, CaseOption::N));
    fields.invertSlope = std::move(*Option(options, CaseOption::Slope));
    fields.controlDepth = Option(options, CaseOption::ControlDepth).value_or("");
    fields.side = Option(options, CaseOption::Side).value_or("");
    if (const std::optional<std::string> &name = Option(options, CaseOption::Name))
        input.name = WithoutLineBreaks(*name);
    return input;
}

}  // namespace sluvara::cases

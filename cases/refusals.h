// Which input a refusal is about. The window's messages ("Input Error: Only
// numbers can be used in this field.") say what is wrong but not where: in
// the window the field is the one just typed in, elsewhere it must be named.
// The command line, serve and the Python module all name it from here.
#pragma once

#include "cases/batchpipeline.h"
#include "cases/computecase.h"
#include "engine/hydraulics/culvert.h"
#include "engine/hydraulics/design.h"
#include "engine/messages.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sluvara::cases {

// The column of a refused case: the field the numeric check or Compute
// refused (in their order), or the shape or units a batch row named wrongly.
// nullopt for a case that computed or failed part way, and for a row that
// could not be read as a case.
std::optional<BatchColumn> RefusedColumn(CaseOutcome outcome, const std::optional<Message> &message,
                                         const ProfileRecord &profile);

// The quantity whose text ReadDesignTexts refused with `refusal`.
std::optional<DesignQuantity> RefusedQuantity(const DesignTexts &texts, const Message &refusal);

// The input (by ReadCulvertInputs' names: "discharge") that the window's
// checks refused with `refusal`; nullopt for the culvert's own messages,
// which name what they refuse.
std::optional<std::string> RefusedCulvertInput(const NamedTexts &texts, const Message &refusal);

// The member naming a column in a profile's json: its key in "inputs"
// ("controlDepth", "manningsN"), or "shape", "units".
std::string_view ColumnJsonName(BatchColumn column);

// What a one-line message adds to name the input: " (column discharge)",
// " (--discharge)" where `where` is empty.
std::string FieldSuffix(std::string_view where, std::string_view field);

// A message on one line as a batch reports it, each carriage return a
// blank: "Title: text", then FieldSuffix(where, field) when both are given.
std::string ProblemLine(const Message &message, const char *where, const char *field);

}  // namespace sluvara::cases

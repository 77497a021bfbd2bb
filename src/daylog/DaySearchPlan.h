// How a search goes through a day's text: which bytes it looks for in the whole text at once,
// and which lines it then checks one by one with the line matcher.
#pragma once

#include "daylog/BytePattern.h"
#include "daylog/DayLogText.h"
#include "daylog/DaySearchQuery.h"

#include <vector>

namespace velmorant {

struct DaySearchPlan
{
    enum class Kind {
        NoLine,    // no line can match: an empty text, a character no line can hold, an
                   // expression that does not compile
        EveryLine, // every line is checked
        Bytes,     // the lines holding `pattern` or one of `variants` are candidates
    };
    Kind kind = Kind::NoLine;
    BytePattern pattern;
    // A line where `pattern` stands matches without a check: the pattern is the whole text
    // sought, not a part of it or of an expression.
    bool certain = false;
    // Characters a letter of the pattern also matches when case is ignored, beyond its two ASCII
    // cases (K and the Kelvin sign): lines holding one are checked.
    std::vector<BytePattern> variants;
    // Every match starts where the pattern stands, and looks nowhere before it: a line is
    // checked from the first place of the pattern on rather than whole.
    bool matchFromPattern = false;
    // The bytes are CP949: a place counts only where a character starts.
    bool cp949 = false;
};

// The plan for the query over `day`, as the day is kept; its bytes tell which of the pattern's
// bytes are rare. A day decoded whole is checked line by line.
DaySearchPlan PlanDaySearch(const DaySearchQuery &query, const DayLogText &day);

} // namespace velmorant

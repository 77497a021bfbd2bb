// A search through lines of a day, on whichever thread calls it: the bytes of the whole range
// are gone through at once for the plan's pattern, and only the lines it leaves unsure are
// decoded and checked one by one.
#pragma once

#include "daylog/DayLineMatcher.h"
#include "daylog/DayLogText.h"
#include "daylog/DaySearchPlan.h"

#include <atomic>
#include <vector>

namespace velmorant {

// Not for two threads at once: each thread makes its own.
class DayLineSearcher
{
public:
    explicit DayLineSearcher(const DaySearchQuery &query);

    // Appends the indices of the lines among [from, to) of `day` that match, in file order, to
    // `found`, going as `plan` (made for the query and the day's storage) says. Returns false,
    // having stopped within one line's check, when `cancelled` was set meanwhile (`found`
    // then holds part of the range's lines).
    bool search(const DayLogText &day, const DaySearchPlan &plan, qsizetype from, qsizetype to,
                const std::atomic<bool> &cancelled, std::vector<qsizetype> &found);

private:
    struct Candidate
    {
        qsizetype line;
        bool certain;
        std::size_t place; // the first place of the pattern in the line, among the kept bytes
    };

    // The lines where the pattern stands (at a character's start), each once; false when
    // cancelled.
    static bool findLines(const DayLogText &day, const BytePattern &pattern, bool cp949,
                          bool certain, qsizetype from, qsizetype to,
                          const std::atomic<bool> &cancelled, std::vector<Candidate> &out);
    // Whether the line matches, its text taken from the kept byte `from` on (the line's start
    // for all of it).
    bool check(const DayLogText &day, qsizetype line, std::size_t from);

    DayLineMatcher m_matcher;
    std::vector<char16_t> m_line;
    std::vector<Candidate> m_candidates;
    std::vector<Candidate> m_variantLines;
};

} // namespace velmorant

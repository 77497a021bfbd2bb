#include "daylog/DayLineSearcher.h"

#include "daylog/Cp949Characters.h"

#include <algorithm>

namespace velmorant {

namespace {

// Bytes gone through between two looks at the cancel flag.
constexpr std::size_t PieceBytes = 256 * 1024;

} // namespace

DayLineSearcher::DayLineSearcher(const DaySearchQuery &query) : m_matcher(query) {}

bool DayLineSearcher::findLines(const DayLogText &day, const BytePattern &pattern, bool cp949,
                                bool certain, qsizetype from, qsizetype to,
                                const std::atomic<bool> &cancelled, std::vector<Candidate> &out)
{
    const char *const bytes = day.keptBytes().data();
    const char *const end = bytes + day.lineStart(to);
    const std::size_t reach = pattern.size() - 1;
    qsizetype line = from; // the line of the last place found; places come in file order
    const char *at = bytes + day.lineStart(from);
    while (at < end) {
        if (cancelled.load(std::memory_order_relaxed))
            return false;
        // Places that start in this piece; the pattern may run on past it.
        const char *const pieceEnd = std::min<const char *>(end, at + PieceBytes);
        const char *const findEnd = std::min<const char *>(end, pieceEnd + reach);
        while (const char *hit = pattern.find(at, findEnd)) {
            const auto offset = static_cast<std::size_t>(hit - bytes);
            while (day.lineStart(line + 1) <= offset)
                ++line;
            const char *const lineStart = bytes + day.lineStart(line);
            if (cp949 && !Cp949CharacterStartsAt(reinterpret_cast<const unsigned char *>(lineStart),
                                                 reinterpret_cast<const unsigned char *>(hit))) {
                at = hit + 1;
                continue;
            }
            // The pattern holds no line end, so it lies within the line: on to the next one.
            out.push_back({line, certain, offset});
            at = bytes + day.lineStart(line + 1);
            if (at >= pieceEnd)
                break;
        }
        at = std::max(at, pieceEnd);
    }
    return true;
}

bool DayLineSearcher::check(const DayLogText &day, qsizetype line, std::size_t from)
{
    if (day.storage() == DayLogText::Storage::Decoded) {
        const std::size_t begin = day.lineStart(line);
        return m_matcher.matches(day.keptUnits().sliced(
            static_cast<qsizetype>(begin), static_cast<qsizetype>(day.lineTextEnd(line) - begin)));
    }
    const std::size_t room = day.lineRoom(line);
    if (m_line.size() < room)
        m_line.resize(std::max(room, 2 * m_line.size()));
    const char16_t *const end = from > day.lineStart(line)
                                    ? day.decodeLineFromInto(line, from, m_line.data())
                                    : day.decodeLineInto(line, m_line.data());
    // Decoded from valid UTF-8 or from CP949's table: well-formed.
    return m_matcher.matchesWellFormed(QStringView(m_line.data(), end));
}

bool DayLineSearcher::search(const DayLogText &day, const DaySearchPlan &plan, qsizetype from,
                             qsizetype to, const std::atomic<bool> &cancelled,
                             std::vector<qsizetype> &found)
{
    if (plan.kind == DaySearchPlan::Kind::NoLine || from >= to)
        return true;
    if (plan.kind == DaySearchPlan::Kind::EveryLine) {
        for (qsizetype line = from; line < to; ++line) {
            // A line's check may cost much (a regular expression that tries hard): a look at
            // the flag before each costs nothing beside it.
            if (cancelled.load(std::memory_order_relaxed))
                return false;
            if (check(day, line, day.lineStart(line)))
                found.push_back(line);
        }
        return true;
    }

    m_candidates.clear();
    if (!findLines(day, plan.pattern, plan.cp949, plan.certain, from, to, cancelled, m_candidates))
        return false;
    if (!plan.variants.empty()) {
        // Lines that hold another form of a letter: merged in, to be checked.
        for (const BytePattern &variant : plan.variants) {
            m_variantLines.clear();
            if (!findLines(day, variant, plan.cp949, false, from, to, cancelled, m_variantLines))
                return false;
            const auto middle = static_cast<std::ptrdiff_t>(m_candidates.size());
            m_candidates.insert(m_candidates.end(), m_variantLines.begin(), m_variantLines.end());
            std::inplace_merge(m_candidates.begin(), m_candidates.begin() + middle,
                               m_candidates.end(), [](const Candidate &a, const Candidate &b) {
                                   return a.line < b.line ||
                                          (a.line == b.line && a.certain && !b.certain);
                               });
            // The first of a line's entries is its surest.
            m_candidates.erase(std::unique(m_candidates.begin(), m_candidates.end(),
                                           [](const Candidate &a, const Candidate &b) {
                                               return a.line == b.line;
                                           }),
                               m_candidates.end());
        }
    }
    for (const Candidate &candidate : m_candidates) {
        if (candidate.certain) {
            found.push_back(candidate.line);
            continue;
        }
        if (cancelled.load(std::memory_order_relaxed))
            return false;
        const std::size_t from =
            plan.matchFromPattern ? candidate.place : day.lineStart(candidate.line);
        if (check(day, candidate.line, from))
            found.push_back(candidate.line);
    }
    return true;
}

} // namespace velmorant

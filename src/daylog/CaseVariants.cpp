#include "daylog/CaseVariants.h"

#include <QChar>
#include <algorithm>
#include <unordered_map>

namespace velmorant {

namespace {

constexpr char32_t LastWithCase = 0x1FFFF;

// The characters of every group of more than one, each group sorted, and the group of each.
class CaseGroups
{
public:
    CaseGroups()
    {
        // Joins every character with its folded, lower, upper and title case: a matcher ignoring
        // case treats two characters alike only when such steps lead from one to the other.
        std::unordered_map<char32_t, char32_t> parent;
        const auto root = [&](char32_t c) {
            while (parent[c] != c)
                c = parent[c] = parent[parent[c]];
            return c;
        };
        const auto join = [&](char32_t a, char32_t b) {
            for (char32_t c : {a, b})
                parent.try_emplace(c, c);
            parent[root(a)] = root(b);
        };
        // Letters with case stand in the first two planes only (the last are Adlam's, at
        // U+1E900): the rest would cost ten times the time to find nothing.
        for (char32_t c = 0; c <= LastWithCase; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            for (const char32_t other : {QChar::toCaseFolded(c), QChar::toLower(c),
                                         QChar::toUpper(c), QChar::toTitleCase(c)}) {
                if (other != c)
                    join(c, other);
            }
        }
        std::unordered_map<char32_t, std::size_t> groupOfRoot;
        for (const auto &entry : parent) {
            const char32_t r = root(entry.first);
            const auto [found, added] = groupOfRoot.try_emplace(r, m_groups.size());
            if (added)
                m_groups.emplace_back();
            m_groups[found->second].push_back(entry.first);
            m_groupOf.emplace(entry.first, found->second);
        }
        for (std::vector<char32_t> &group : m_groups)
            std::sort(group.begin(), group.end());
    }

    const std::vector<char32_t> *groupOf(char32_t c) const
    {
        const auto found = m_groupOf.find(c);
        return found == m_groupOf.end() ? nullptr : &m_groups[found->second];
    }

private:
    std::vector<std::vector<char32_t>> m_groups;
    std::unordered_map<char32_t, std::size_t> m_groupOf;
};

} // namespace

std::vector<char32_t> CaseVariants(char32_t c)
{
    static const CaseGroups groups;
    if (const std::vector<char32_t> *group = groups.groupOf(c))
        return *group;
    return {c};
}

} // namespace velmorant

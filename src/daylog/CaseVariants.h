// The characters that match one another when letter case is ignored.
#pragma once

#include <vector>

namespace velmorant {

// The characters that `c` may match when letter case is ignored, by any of the ways a matcher
// ignores it (case folding, or lower, upper or title case, either way round, and so on through
// the characters reached), `c` included, in ascending order. A character without case gives
// itself alone. Built on first use; safe from several threads.
std::vector<char32_t> CaseVariants(char32_t c);

} // namespace velmorant

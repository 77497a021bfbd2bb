// Arbitrary bytes through the UTF-8 check that chooses a day log's encoding, against Qt's
// own check: both must judge every text alike, whatever its length and wherever it starts
// relative to the blocks the check reads.
#include "daylog/Utf8Validity.h"

#include <QByteArrayView>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto *bytes = reinterpret_cast<const char *>(data);
    for (std::size_t skip = 0; skip < 16 && skip <= size; ++skip) {
        const QByteArrayView text(bytes + skip, static_cast<qsizetype>(size - skip));
        if (velmorant::IsValidUtf8(text) != text.isValidUtf8()) {
            std::fprintf(stderr, "UTF-8 check differs from Qt's at offset %zu\n", skip);
            std::abort();
        }
    }
    return 0;
}

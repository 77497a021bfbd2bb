/*
 * Computes a streaming XXH3 64-bit hash: bytes may arrive over any number of add calls, and
 * value() gives the hash of all of them. A failed create or reset is reported as std::bad_alloc.
 */
#include "server/ContentChecksum.h"

#include <new>
#include <xxhash.h>

namespace velmorant {

struct ContentChecksum::State
{
    XXH3_state_t *xxh = nullptr;
};

ContentChecksum::ContentChecksum() : m_state(std::make_unique<State>())
{
    m_state->xxh = XXH3_createState();
    if (m_state->xxh == nullptr || XXH3_64bits_reset(m_state->xxh) == XXH_ERROR) {
        XXH3_freeState(m_state->xxh);
        throw std::bad_alloc();
    }
}

ContentChecksum::~ContentChecksum()
{
    XXH3_freeState(m_state->xxh);
}

void ContentChecksum::add(QByteArrayView bytes)
{
    XXH3_64bits_update(m_state->xxh, bytes.data(), static_cast<size_t>(bytes.size()));
}

quint64 ContentChecksum::value() const
{
    return XXH3_64bits_digest(m_state->xxh);
}

} // namespace velmorant

/*
 * Collects one transfer's bytes in a single QByteArray. reserve allocates the announced size once
 * and, from 8 MiB up, asks the system to back every whole huge page inside that allocation with
 * huge pages. append then has prepareAhead commit those pages in 16 MiB steps just ahead of the
 * write position. take hands the bytes over and clears the advice state. Advice only applies when
 * reserve comes before the appends.
 */
#include "server/ReceiveBuffer.h"

#include "platform/MemoryHints.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

namespace velmorant {

namespace {

constexpr quintptr HugePage = HugePageBytes;
constexpr quintptr CommitStep = 16U * 1024U * 1024U;
constexpr qint64 AdviseFrom = 8LL * 1024 * 1024;

} // namespace

void ReceiveBuffer::reserve(qint64 size)
{
    // A size that is not positive or does not fit qsizetype is skipped, and the array then grows
    // as bytes are appended.
    if (size <= 0 || size >= static_cast<qint64>(std::numeric_limits<qsizetype>::max()))
        return;
    try {
        m_bytes.reserve(static_cast<qsizetype>(size));
    } catch (const std::bad_alloc &) {
        return;
    }
    if (size < AdviseFrom)
        return;
    const auto begin = reinterpret_cast<quintptr>(m_bytes.constData());
    // Rounds the start up to the next huge-page boundary; the mask needs HugePage to be a power of
    // two. With a huge page of H bytes, a buffer at address H+10 gives first = 2H.
    const quintptr first = (begin + HugePage - 1) & ~(HugePage - 1);
    // Rounds the end down, so only whole huge pages inside the buffer are advised; a buffer
    // spanning no full aligned page gives last <= first and no advice.
    const quintptr last = (begin + static_cast<quintptr>(m_bytes.capacity())) & ~(HugePage - 1);
    if (last > first && AdviseHugePages(reinterpret_cast<void *>(first), last - first)) {
        m_advised = true;
        // Committing starts at first, because the bytes before it were never advised.
        m_committedUpTo = first;
        m_advisedEnd = last;
    }
}

void ReceiveBuffer::prepareAhead(qsizetype end)
{
    const quintptr target =
        reinterpret_cast<quintptr>(m_bytes.constData()) + static_cast<quintptr>(end);
    // Worked example: with a 40 MiB advised range, a write ending 5 MiB in commits the first 16
    // MiB. Later writes commit another 16 MiB and then the last 8 MiB.
    while (target > m_committedUpTo && m_committedUpTo < m_advisedEnd) {
        const quintptr length = std::min(CommitStep, m_advisedEnd - m_committedUpTo);
        if (!PreparePagesForWriting(reinterpret_cast<void *>(m_committedUpTo), length)) {
            m_advised = false; // not supported here: stop asking
            return;
        }
        m_committedUpTo += length;
    }
}

void ReceiveBuffer::append(const char *data, qsizetype size)
{
    const qsizetype end = m_bytes.size() + size;
    // Only when the append fits the capacity: a larger append reallocates, and the advised
    // addresses would no longer belong to the array.
    if (m_advised && end <= m_bytes.capacity())
        prepareAhead(end);
    m_bytes.append(data, size);
}

QByteArray ReceiveBuffer::take()
{
    // Reset, so appends to the fresh empty array never commit at the old addresses.
    m_advised = false;
    m_committedUpTo = m_advisedEnd = 0;
    return std::exchange(m_bytes, QByteArray());
}

} // namespace velmorant

#pragma once

#include <QByteArray>

namespace velmorant {

// The bytes of one transfer, collected in memory. With the size known up front
// the buffer is allocated once; where the system offers it, a large one is also
// backed by huge pages and committed a few megabytes ahead of the writer, since
// touching fresh memory one 4 KiB page at a time costs more than receiving the data.
class ReceiveBuffer
{
public:
    // Allocates room for the announced size; an absurd size is ignored (the
    // buffer then grows as the bytes come).
    void reserve(qint64 size);
    // Throws std::bad_alloc when memory runs out.
    void append(const char *data, qsizetype size);
    qint64 size() const { return m_bytes.size(); }
    QByteArray take();

private:
    void prepareAhead(qsizetype end);

    QByteArray m_bytes;
    bool m_advised = false;
    quintptr m_committedUpTo = 0; // address up to which pages are committed
    quintptr m_advisedEnd = 0;
};

} // namespace velmorant

// The checksum that tells a cached day log from a damaged one: XXH3 with 64 bits. It is a
// fixed, published algorithm (the same value on every platform and release of the library),
// runs at memory speed, and two different contents share a value with a chance of 2^-64.
// It guards against disks and crashes, not against someone who can write the user's files.
#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <memory>

namespace velmorant {

class ContentChecksum
{
public:
    ContentChecksum();
    ~ContentChecksum();
    ContentChecksum(const ContentChecksum &) = delete;
    ContentChecksum &operator=(const ContentChecksum &) = delete;

    // The bytes, after those added before.
    void add(QByteArrayView bytes);
    // The checksum of everything added so far.
    quint64 value() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace velmorant

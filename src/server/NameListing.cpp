/*
 * Splits an NLST listing into day log names, one per line.
 */
#include "server/NameListing.h"

namespace velmorant {

QList<DayLogName> namesOfListing(QByteArrayView listing)
{
    QList<DayLogName> names;
    qsizetype start = 0;
    while (start < listing.size()) {
        qsizetype end = listing.indexOf('\n', start);
        if (end < 0)
            end = listing.size();
        QByteArrayView line = listing.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty() && line != "." && line != "..")
            names.append(DayLogNameFromBytes(line.toByteArray()));
        // After a final newline this moves past the last byte, so a trailing line break adds no
        // empty name.
        start = end + 1;
    }
    return names;
}

} // namespace velmorant

/*
 * Builds the file names of replay pictures from a replay position, a stock code and an optional
 * step. Any text from outside goes through a character filter first, so the name stays a single
 * path component.
 */
#include "replay/PictureNames.h"

using namespace Qt::StringLiterals;

namespace velmorant {

QString SafeFileNamePart(QStringView text)
{
    // The day-log name comes from the log server: it must not lead the picture elsewhere.
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        // Control characters, DEL and the separator and wildcard characters each become '_' one
        // for one, so the length never changes.
        const bool unsafe = c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':' ||
                            c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
                            c == u'|' || c.unicode() == 0x7f;
        safe.append(unsafe ? QChar(u'_') : c);
    }
    if (safe == u"." || safe == u"..")
        safe.fill(u'_');
    return safe;
}

QString StockPictureName(qsizetype position, QStringView stockCode, std::optional<qsizetype> step)
{
    // Position 7 with code 934328 gives "007-934328"; position 1234 keeps all four digits because
    // 3 is only the minimum width.
    QString name = u"%1"_s.arg(static_cast<qlonglong>(position), 3, 10, QChar(u'0')) + u'-' +
                   SafeFileNamePart(stockCode);
    if (step)
        name += u'-' + QString::number(*step);
    return name + u".png"_s;
}

} // namespace velmorant

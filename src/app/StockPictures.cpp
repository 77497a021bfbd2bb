/*
 * Names and writes per-stock PNG pictures of the window. The folder is the root plus the day-log
 * name made file-name safe. Each file is the position padded to three digits, a dash, the
 * made-safe stock code and .png. Saving creates the folder when needed and returns a Korean
 * message on failure, or nothing on success.
 */
#include "app/StockPictures.h"

#include <QDir>
#include <QImageWriter>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace velmorant {

QString defaultPicturesFolder()
{
    // Falls back to the home folder when the platform reports no pictures location.
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::homePath();
    return pictures + u"/Velmorant Viewer"_s;
}

QString SafeFileNamePart(QStringView text)
{
    // The day-log name comes from the log server: it must not lead the picture elsewhere.
    QString safe;
    safe.reserve(text.size());
    // Replaces control characters, DEL, slashes, backslashes, the colon and the characters * ? " <
    // > | with '_', one for one, so the length stays the same.
    for (const QChar c : text) {
        const bool unsafe = c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':' ||
                            c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
                            c == u'|' || c.unicode() == 0x7f;
        safe.append(unsafe ? QChar(u'_') : c);
    }
    // A name of "." or ".." alone would point at the folder itself or its parent, so it becomes
    // "_" or "__".
    if (safe == u"." || safe == u"..")
        safe.fill(u'_');
    return safe;
}

StockPictures::StockPictures(const QString &root, const QString &dayLogName)
    : m_folder(root + u'/' + SafeFileNamePart(dayLogName))
{
}

QString StockPictures::pathFor(qsizetype position, QStringView stockCode) const
{
    // Three digits is a minimum, not a limit. Example: position 7 with code "A/B" gives
    // folder/007-A_B.png, and position 1234 gives 1234-….
    return m_folder + u'/' + u"%1"_s.arg(static_cast<qlonglong>(position), 3, 10, QChar(u'0')) +
           u'-' + SafeFileNamePart(stockCode) + u".png"_s;
}

std::optional<QString> StockPictures::save(qsizetype position, QStringView stockCode,
                                           const QImage &picture) const
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder))
        return u"화면 저장 폴더를 만들 수 없습니다: %1"_s.arg(QDir::toNativeSeparators(m_folder));
    const QString path = pathFor(position, stockCode);
    QImageWriter writer(path, "png");
    if (!writer.write(picture))
        return u"화면을 저장할 수 없습니다: %1"_s.arg(QDir::toNativeSeparators(path));
    return std::nullopt;
}

} // namespace velmorant

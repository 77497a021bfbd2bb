/*
 * Decides the folder the pictures go to and writes PNGs there. The run constructor picks a folder
 * not yet on disk, the review constructor uses the day log's own folder, and save creates the
 * folder when needed before writing the file named by StockPictureName.
 */
#include "app/shell/StockPictures.h"

#include "replay/PictureNames.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

using namespace Qt::StringLiterals;

namespace velmorant {

StockPictures::StockPictures(const QString &root, const QString &dayLogName,
                             const QDateTime &runStart)
{
    const QString run = root + u'/' + SafeFileNamePart(dayLogName) + u'/' +
                        runStart.toString(u"yyyy-MM-dd hh.mm.ss"_s);
    m_folder = run;
    // Only checks existence; save makes the folder later. If "... 10.00.00" and "... 10.00.00 (2)"
    // both exist, this picks " (3)".
    for (int n = 2; QFileInfo::exists(m_folder); ++n)
        m_folder = run + u" (%1)"_s.arg(n);
}

StockPictures::StockPictures(const QString &root, const QString &dayLogName)
    : m_folder(root + u'/' + SafeFileNamePart(dayLogName))
{
}

QString StockPictures::pathFor(qsizetype position, QStringView stockCode,
                               std::optional<qsizetype> step) const
{
    return m_folder + u'/' + StockPictureName(position, stockCode, step);
}

std::optional<QString> StockPictures::save(qsizetype position, QStringView stockCode,
                                           const QImage &picture,
                                           std::optional<qsizetype> step) const
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder))
        return u"화면 저장 폴더를 만들 수 없습니다: %1"_s.arg(QDir::toNativeSeparators(m_folder));
    const QString path = pathFor(position, stockCode, step);
    QImageWriter writer(path, "png");
    if (!writer.write(picture))
        return u"화면을 저장할 수 없습니다: %1"_s.arg(QDir::toNativeSeparators(path));
    return std::nullopt;
}

} // namespace velmorant

// The viewer's own picture of the window after each stock, for desktops where the system's
// screenshot shortcut stores nothing: <folder>/<day-log name>/<position>-<stock code>.png.
#pragma once

#include <QImage>
#include <QString>
#include <QStringView>
#include <optional>

namespace velmorant {

// Pictures/Velmorant Viewer in the user's pictures folder.
QString defaultPicturesFolder();

class StockPictures
{
public:
    // root: the folder that holds one folder per day log.
    StockPictures(const QString &root, const QString &dayLogName);

    // The folder this run's pictures go to.
    QString folder() const { return m_folder; }
    // The file a stock's picture is written to: position zero-padded to three digits; with a
    // step, the picture of that step (counted from 1).
    QString pathFor(qsizetype position, QStringView stockCode,
                    std::optional<qsizetype> step = std::nullopt) const;

    // Writes the picture; on failure returns why, in Korean.
    std::optional<QString> save(qsizetype position, QStringView stockCode, const QImage &picture,
                                std::optional<qsizetype> step = std::nullopt) const;

private:
    QString m_folder;
};

} // namespace velmorant

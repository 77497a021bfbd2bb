// The viewer's own picture of the window after each stock, for desktops where the system's
// screenshot shortcut stores nothing:
// <folder>/<day-log name>/<run start, yyyy-MM-dd hh.mm.ss>/<position>-<stock code>.png.
// Each run has a folder of its own, so an earlier run's pictures never sit among its own.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringView>
#include <optional>

namespace velmorant {

class StockPictures
{
public:
    // root: the folder that holds one folder per day log. A run started within the same
    // second as one whose folder is already there gets " (2)", " (3)", ... after its time.
    StockPictures(const QString &root, const QString &dayLogName, const QDateTime &runStart);
    // The day log's own folder, for the pictures of a step the user saves while reviewing.
    StockPictures(const QString &root, const QString &dayLogName);

    // The folder the pictures go to.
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

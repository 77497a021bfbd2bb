// The viewer's own state between sessions (which panels are open, their widths, the
// replay's pace): a small INI file of its own beside the server settings file, which the
// viewer only ever reads.
#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

namespace velmorant {

class StateFile
{
public:
    // The file at `path` (platform/UserFolders.h: statePath() is the viewer's own).
    explicit StateFile(const QString &path);
    StateFile(const StateFile &) = delete;
    StateFile &operator=(const StateFile &) = delete;

    QString path() const;

    // A key's stored value, or `fallback` when the file has none (or holds one of another
    // type that does not convert).
    bool boolValue(const QString &key, bool fallback) const;
    int intValue(const QString &key, int fallback) const;
    QString textValue(const QString &key, const QString &fallback) const;

    // Written to the file at once: a crash or a killed session loses nothing. A file that
    // cannot be written leaves the viewer working; the state is then only kept in memory.
    void setValue(const QString &key, const QVariant &value);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace velmorant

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
    // Names another file instead of the default one (tests, a second profile).
    static constexpr const char *PathVariable = "VELMORANT_VIEWER_STATE";

    // <per-user configuration>/velmorant-viewer/velmorant-viewer/state.ini, or the file
    // that VELMORANT_VIEWER_STATE names.
    static QString defaultPath();

    explicit StateFile(const QString &path = defaultPath());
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

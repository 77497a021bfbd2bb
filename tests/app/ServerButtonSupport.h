// Shared pieces of the window's server tests: a real FTP server with a settings file that
// points at it, the window with its server button wired to them, and a watcher that notes
// what else was true when a modal box came up.
#pragma once

#include "AppTestSupport.h"
#include "FtpTestServer.h"
#include "TestSettingsFile.h"
#include "app/serveraccess/ServerAccess.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace velmorant::testing {

// Timeouts short enough for tests and long enough for the pauses they make.
FtpTimeouts testTimeouts();

// A settings file ([server] group), owner-only, in a folder of its own.
class SettingsFile
{
public:
    SettingsFile();
    QString path() const { return m_path; }
    // Writes the values given (unquoted keys, values written quoted).
    void write(const QMap<QString, QString> &values) const;
    void remove() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

using testsupport::settingsValuesFor;

// The window with a test server and a settings file pointing at it; Button93 runs the real
// listing with those settings.
class ServerButtonFixture : public MainFormFixture
{
protected:
    void SetUp() override;
    ViewerServices viewerServices() override;

    // Reads the settings file at every use, as the window does.
    ServerAccess access() const;
    // The selected names, in list order.
    QStringList selectedNames() const;
    // Gives the list names as if something had filled it before, the last one selected.
    void preFill(const QStringList &names) const;

    testsupport::FtpTestServer server;
    SettingsFile settingsFile;
};

// Answers the next modal box with OK, first running onSeen (so a test can look at the rest
// of the world while the box is up).
class BoxWatcher
{
public:
    explicit BoxWatcher(std::function<void()> onSeen = {});
    ~BoxWatcher();
    bool seen() const { return m_state->seen; }
    QString text() const { return m_state->text; }
    bool critical() const { return m_state->critical; }

private:
    struct State
    {
        bool seen = false;
        bool critical = false;
        QString text;
    };
    std::shared_ptr<State> m_state;
    QPointer<QObject> m_timer;
};

} // namespace velmorant::testing

/*
 * Builds the window's server tests on a real FTP server. A temporary settings file points at that
 * server and is written before the window is built. The replay's server access is replaced by one
 * that rereads that file at every listing and uses short timeouts. BoxWatcher polls for a modal
 * QMessageBox on a timer, runs the test's callback while the box is up, records the box's text and
 * icon, and clicks OK. The results go into a State shared with the timer's lambda.
 */
#include "ServerButtonSupport.h"

#include "app/widgets/FileListBox.h"
#include "server/ServerSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorant::testing {

FtpTimeouts testTimeouts()
{
    return FtpTimeouts{2000ms, 2000ms};
}

// m_dir is declared before m_path, so the temporary folder exists when filePath is called.
SettingsFile::SettingsFile() : m_path(m_dir.filePath(u"settings.ini"_s)) {}

void SettingsFile::write(const QMap<QString, QString> &values) const
{
    testsupport::writeSettingsFile(m_path, values);
}

void SettingsFile::remove() const
{
    QFile::remove(m_path);
}

void ServerButtonFixture::SetUp()
{
    // The settings are written before the base SetUp builds the window, so the window's first
    // listing already finds them.
    settingsFile.write(settingsValuesFor(server));
    MainFormFixture::SetUp();
}

ViewerServices ServerButtonFixture::viewerServices()
{
    ViewerServices services = MainFormFixture::viewerServices();
    services.replay.access = access();
    return services;
}

ServerAccess ServerButtonFixture::access() const
{
    ServerAccess result;
    // Captures the path by value and loads the file on each call. Rewriting or removing the file
    // between clicks changes what the next listing sees.
    result.loadSettings = [path = settingsFile.path()] { return loadServerSettings(path); };
    result.timeouts = testTimeouts();
    return result;
}

QStringList ServerButtonFixture::selectedNames() const
{
    QStringList names;
    for (const QListWidgetItem *item : ui.FileListBox1->selectedItems())
        names.append(item->text());
    return names;
}

void ServerButtonFixture::preFill(const QStringList &names) const
{
    FileListBox &list = *ui.FileListBox1;
    list.clear();
    list.addItems(names);
    // The last row becomes current; with no names, count()-1 is -1 and no row is current.
    list.setCurrentRow(list.count() - 1);
}

BoxWatcher::BoxWatcher(std::function<void()> onSeen) : m_state(std::make_shared<State>())
{
    // The timer's parent is the application, not the watcher, and it polls every 10 ms. The poll
    // counter is shared across ticks through a shared_ptr.
    auto *timer = new QTimer(QApplication::instance());
    m_timer = timer;
    timer->setInterval(10);
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, state = m_state, polls, onSeen = std::move(onSeen)] {
                         auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                         if (!box) {
                             // After 1000 polls, about 10 s at 10 ms each, the timer deletes
                             // itself and seen() stays false.
                             if (++*polls > 1000)
                                 timer->deleteLater(); // nothing came: the test fails on seen()
                             return;
                         }
                         // The timer stops before onSeen runs, so a loop pumped inside onSeen
                         // cannot tick the poll again and answer the box twice.
                         timer->stop();
                         if (onSeen)
                             onSeen();
                         state->seen = true;
                         state->text = box->text();
                         state->critical = box->icon() == QMessageBox::Critical;
                         box->button(QMessageBox::Ok)->click();
                         timer->deleteLater();
                     });
    timer->start();
}

BoxWatcher::~BoxWatcher()
{
    // m_timer is a QPointer, so it is null once the timer has deleted itself, and only a timer
    // still alive is scheduled for deletion.
    if (m_timer)
        m_timer->deleteLater();
}

} // namespace velmorant::testing

/*
 * Runs the Python FTP script as a child process and works with it through files in a temporary
 * folder. The constructor makes root/HDD1/velmorant_log, then start launches the script with flags
 * taken from Options and blocks until the script prints its port as its first stdout line. stop
 * kills it, and the destructor stops it before removing the folder. The log writers fill the
 * served folder, setListingOrder writes a file the script reads, and commands and bytesSent read
 * the log files the script writes, as they stand at the moment of the call.
 */
#include "FtpTestServer.h"

#include "platform/testing/ProcessControl.h"
#include "platform/testing/RefusingSocket.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace velmorant::testsupport {

using namespace Qt::StringLiterals;

namespace {

// This limit also bounds stop's wait for a killed process to end.
constexpr int StartTimeoutMs = 15'000;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate replaces an earlier file of the same name, and a short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// QTemporaryDir removes a tree by names as text, which cannot hold the bytes of a name that is
// not UTF-8 (the CP949 names some tests serve): this goes by the bytes.
void removeTree(const QString &path)
{
    // Errors are dropped because this runs from the destructor, where a throw would end the
    // program.
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), ignored);
}

} // namespace

FtpTestServer::FtpTestServer() : FtpTestServer(Options{}) {}

FtpTestServer::FtpTestServer(Options options)
    : m_options(std::move(options)), m_dir(std::make_unique<QTemporaryDir>())
{
    // mkpath also makes root and root/HDD1, so the folder that logFolder names exists before the
    // server serves it.
    if (!m_dir->isValid() || !QDir(m_dir->path()).mkpath(u"root/HDD1/velmorant_log"_s))
        throw std::runtime_error("cannot make the FTP server's temporary root");
    // If start throws, ~FtpTestServer never runs, which is why start calls stop itself before each
    // throw that follows a launched process.
    start();
}

FtpTestServer::~FtpTestServer()
{
    stop();
    removeTree(m_dir->path());
}

quint16 FtpTestServer::unusedPort()
{
    // Held for the life of the process: a port let go at once could be taken by another test's
    // server before this test connects to it.
    static const testsystem::RefusingSocket socket;
    // The socket is made once, so every call returns the same port.
    return socket.port();
}

QString FtpTestServer::python()
{
    return QStringLiteral(VELMORANT_TEST_PYTHON);
}

QString FtpTestServer::script()
{
    return QStringLiteral(VELMORANT_FTP_SERVER_SCRIPT);
}

QString FtpTestServer::rootPath() const
{
    return m_dir->path() + u"/root"_s;
}

QString FtpTestServer::logFolderPath() const
{
    return rootPath() + logFolder();
}

void FtpTestServer::start()
{
    QStringList arguments{script()};
    // Silent and Busy get only the mode; the root, the credentials, the log paths and every
    // behaviour flag are passed in Ftp mode alone, so setting them with another mode has no
    // effect.
    if (m_options.mode == Mode::Silent) {
        arguments << u"--mode"_s << u"silent"_s;
    } else if (m_options.mode == Mode::Busy) {
        arguments << u"--mode"_s << u"busy"_s;
    } else {
        arguments << u"--root"_s << rootPath() << u"--user"_s << m_options.user << u"--password"_s
                  << m_options.password << u"--command-log"_s << m_dir->path() + u"/commands.log"_s
                  << u"--listing-order"_s << m_dir->path() + u"/listing-order"_s << u"--sent-log"_s
                  << m_dir->path() + u"/sent.log"_s;
        // For the counts where 0 is a meaningful value (stall, drop, fake size), a negative number
        // means off; the other options are off at 0.
        if (m_options.stallAfterBytes >= 0)
            arguments << u"--stall-after"_s << QString::number(m_options.stallAfterBytes);
        if (m_options.leakyAuth)
            arguments << u"--leaky-auth"_s;
        if (m_options.leakyAuthUpperCase)
            arguments << u"--leaky-auth-upper"_s;
        if (m_options.refuseCwd)
            arguments << u"--refuse-cwd"_s;
        if (m_options.dropAfterBytes >= 0)
            arguments << u"--drop-after"_s << QString::number(m_options.dropAfterBytes);
        if (m_options.growOnSizeBytes > 0)
            arguments << u"--grow-on-size"_s << QString::number(m_options.growOnSizeBytes);
        if (m_options.shortByBytes > 0)
            arguments << u"--short-by"_s << QString::number(m_options.shortByBytes);
        if (m_options.announceSizeIn150)
            arguments << u"--announce-150"_s;
        if (m_options.noSize)
            arguments << u"--no-size"_s;
        if (m_options.fakeSize >= 0)
            arguments << u"--fake-size"_s << QString::number(m_options.fakeSize);
        if (m_options.endlessListing)
            arguments << u"--endless-nlst"_s;
        if (m_options.listingWithDots)
            arguments << u"--nlst-dots"_s;
        if (m_options.endlessFetch)
            arguments << u"--endless-retr"_s;
        if (m_options.noMdtm)
            arguments << u"--no-mdtm"_s;
        if (m_options.noRest)
            arguments << u"--no-rest"_s;
        if (m_options.dripIntervalMs > 0)
            arguments << u"--drip"_s << QString::number(m_options.dripIntervalMs);
        if (m_options.throttleBytesPerSecond > 0)
            arguments << u"--throttle"_s << QString::number(m_options.throttleBytesPerSecond);
    }
    // The script's stderr goes to this process's stderr, while its stdout stays on the pipe for
    // the port line read below.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test program that ends without its destructors (at a deadline, in a crash) takes its
    // server with it.
    m_process.setChildProcessModifier([] { testsystem::DieWithParent(); });
    m_process.start(python(), arguments);
    if (!m_process.waitForStarted(StartTimeoutMs))
        throw std::runtime_error("cannot start " + python().toStdString());

    // A single deadline covers the whole wait, so repeated short reads cannot stretch it past
    // StartTimeoutMs.
    QDeadlineTimer deadline(StartTimeoutMs);
    while (!m_process.canReadLine()) {
        // Checking the state ends the wait at once when the script exits without printing a port,
        // instead of looping until the deadline.
        if (m_process.state() != QProcess::Running || deadline.hasExpired()) {
            stop();
            throw std::runtime_error("the FTP test server did not report its port");
        }
        m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
    bool ok = false;
    // For example, the line "40213" trims and converts to 40213; text, 0 or 70000 are refused,
    // because a port must fit in 16 bits and cannot be 0.
    const uint port = m_process.readLine().trimmed().toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        stop();
        throw std::runtime_error("the FTP test server reported no valid port");
    }
    m_port = static_cast<quint16>(port);
}

void FtpTestServer::stop()
{
    // When the process has already ended this does nothing, so the destructor's call after an
    // explicit stop is a no-op.
    if (m_process.state() != QProcess::NotRunning) {
        // kill gives the server no chance to close its connections, so clients see them reset.
        m_process.kill();
        m_process.waitForFinished(StartTimeoutMs);
    }
}

void FtpTestServer::pause()
{
    // Only a running process is signalled; otherwise processId would give 0.
    if (m_process.state() == QProcess::Running)
        testsystem::PauseProcess(m_process.processId());
}

void FtpTestServer::resume()
{
    if (m_process.state() == QProcess::Running)
        testsystem::ResumeProcess(m_process.processId());
}

void FtpTestServer::writeLog(const QString &name, const QByteArray &bytes) const
{
    writeFile(logFolderPath() + u'/' + name, bytes);
}

void FtpTestServer::writeLogNamedBy(const QByteArray &rawName, const QByteArray &bytes) const
{
    // The path as bytes: a name that is not UTF-8 would not survive a QString.
    const std::string path =
        QFile::encodeName(logFolderPath()).toStdString() + '/' + rawName.toStdString();
    // The name goes to std::ofstream as raw bytes. The stream state checked after close catches a
    // failed open as well as a failed write.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.constData(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

void FtpTestServer::appendLog(const QString &name, const QByteArray &bytes) const
{
    QFile file(logFolderPath() + u'/' + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot append to " + name.toStdString());
}

void FtpTestServer::setLogModified(const QString &name, const QDateTime &time) const
{
    QFile file(logFolderPath() + u'/' + name);
    // setFileTime needs an open file. ReadWrite keeps the existing contents, and it creates an
    // empty file when the name is new.
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(time, QFileDevice::FileModificationTime))
        throw std::runtime_error("cannot set the time of " + name.toStdString());
}

void FtpTestServer::setListingOrder(const QStringList &names) const
{
    writeFile(m_dir->path() + u"/listing-order"_s, names.join(u'\n').toUtf8() + '\n');
}

void FtpTestServer::setListingOrder(const QList<QByteArray> &rawNames) const
{
    QByteArray text;
    for (const QByteArray &name : rawNames)
        text += name + '\n';
    writeFile(m_dir->path() + u"/listing-order"_s, text);
}

QStringList FtpTestServer::commands() const
{
    QFile file(m_dir->path() + u"/commands.log"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // For example, "USER a\nNLST\n" gives two entries, because the empty piece after the last line
    // end is dropped. A missing log, before any command has arrived, gives an empty list.
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return lines;
}

qint64 FtpTestServer::bytesSent() const
{
    QFile file(m_dir->path() + u"/sent.log"_s);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 total = 0;
    // The last space-separated word of each line is its byte count, so "x 1024" adds 1024. A line
    // with no space, such as the empty one after the final line end, adds nothing, and a word that
    // is not a number adds 0.
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype blank = line.lastIndexOf(' ');
        if (blank >= 0)
            total += line.sliced(blank + 1).toLongLong();
    }
    return total;
}

QStringList withPrefix(const QStringList &commands, const QString &prefix)
{
    QStringList found;
    for (const QString &command : commands) {
        if (command.startsWith(prefix))
            found.append(command);
    }
    return found;
}

} // namespace velmorant::testsupport

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace velmorant::testsupport {

// A real FTP server (ftp_server.py on pyftpdlib) on 127.0.0.1 with an ephemeral
// port, serving a temporary root that holds HDD1/velmorant_log. Started by the
// constructor (which throws std::runtime_error when it cannot), killed by the
// destructor.
class FtpTestServer
{
public:
    enum class Mode {
        Ftp,    // a normal FTP server
        Silent, // accepts TCP connections and never answers
        Busy,   // greets every connection with "421 Too many connections." and closes it
    };

    struct Options
    {
        Mode mode = Mode::Ftp;
        QString user = QStringLiteral("viewer");
        QString password = QStringLiteral("Pw-9q!x7Zr");
        qint64 stallAfterBytes = -1;       // >= 0: every data transfer stops after this many bytes
        bool leakyAuth = false;            // a refused login echoes the password lowered
        bool leakyAuthUpperCase = false;   // ... echoes it in upper case
        qint64 throttleBytesPerSecond = 0; // > 0: data transfers send no faster than this
        int dripIntervalMs = 0;     // > 0: data transfers send 4096 bytes, pause this long, ...
        bool refuseCwd = false;     // CWD is answered with 421 and the connection closed
        qint64 dropAfterBytes = -1; // >= 0: the server ends once a transfer sent this many bytes
        qint64 growOnSizeBytes = 0; // > 0: after answering SIZE the file grows by this many bytes
        qint64 shortByBytes = 0;    // > 0: RETR leaves out the file's last bytes, ends with 226
        bool announceSizeIn150 = false; // the 150 reply of RETR says "(N bytes)"
        bool noSize = false;            // SIZE is not implemented (502)
        qint64 fakeSize = -1;           // >= 0: SIZE answers this, whatever the file
        bool endlessListing = false;    // NLST sends names without end
        bool listingWithDots = false;   // NLST sends "." and ".." first
        bool endlessFetch = false;      // RETR sends bytes without end
        bool noMdtm = false;            // MDTM is not implemented (502)
        bool noRest = false;            // REST is not implemented (502)
    };

    FtpTestServer();
    explicit FtpTestServer(Options options);
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer &) = delete;
    FtpTestServer &operator=(const FtpTestServer &) = delete;

    quint16 port() const { return m_port; }
    const Options &options() const { return m_options; }
    QString rootPath() const;
    QString logFolder() const { return QStringLiteral("/HDD1/velmorant_log"); }
    QString logFolderPath() const; // on disk

    // Writes a file into the log folder.
    void writeLog(const QString &name, const QByteArray &bytes) const;
    // The same for a name given as its bytes (CP949, say), which the server lists and
    // serves as they are.
    void writeLogNamedBy(const QByteArray &rawName, const QByteArray &bytes) const;
    // Adds bytes to the end of a file of the log folder, as the engine writes on.
    void appendLog(const QString &name, const QByteArray &bytes) const;
    // Sets a file's modification time, which MDTM reports (to the second).
    void setLogModified(const QString &name, const QDateTime &time) const;
    // NLST lists these names in this order first (the rest sorted).
    void setListingOrder(const QStringList &names) const;
    void setListingOrder(const QList<QByteArray> &rawNames) const;
    // Every command received so far, one per entry ("RETR a.log"; PASS masked).
    QStringList commands() const;
    // The bytes sent over data connections (file transfers and listings) so far, each
    // transfer counted once it has ended.
    qint64 bytesSent() const;
    // Kills the server now; connections to it are reset.
    void stop();
    // Freezes the server process (SIGSTOP): connections stay open, nothing answers.
    void pause();
    void resume();

    // A port on 127.0.0.1 that refuses connections: bound for the life of the process by a
    // socket that never listens, so that no other server can take it meanwhile.
    static quint16 unusedPort();

    // The Python interpreter that has pyftpdlib (Debian's system Python).
    static QString python();
    static QString script();

private:
    void start();

    Options m_options;
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// The commands that start with prefix ("RETR"), in the order received.
QStringList withPrefix(const QStringList &commands, const QString &prefix);

} // namespace velmorant::testsupport

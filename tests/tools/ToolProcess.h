/*
 * Helpers that run the command-line tools as child processes and parse the CSV they print. run
 * starts a program with a given environment and waits for it up to the suite's inner time limit. A
 * timeout or crash is recorded as a test failure and leaves exitCode at -1, so a later exit-code
 * check fails as well. rows and column split the captured standard output into CSV data, with
 * column skipping the header row.
 */
#pragma once

#include "TestTimeLimit.h"

// Running the command-line tools as processes, and reading their CSV output.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace velmorant::testsupport {

struct ProcessResult
{
    // -1 remains when the process did not finish normally, which no tool returns as a real status.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ProcessResult
run(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProcessResult result;
    // A crash counts like a timeout, because exitCode would have no meaning after an abnormal
    // exit.
    if (!process.waitForFinished(testsupport::InnerWaitMs) ||
        process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "did not finish: " << program.toStdString();
        return result;
    }
    result.exitCode = process.exitCode();
    // Both streams are read only after the process has finished, from what QProcess buffered while
    // it ran.
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

inline ProcessResult
exportTool(const QStringList &arguments,
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    return run(QStringLiteral(VELMORANT_EXPORT_PATH), arguments, environment);
}

inline QString fixture(const QString &name)
{
    // The fixture folder comes from a build-time macro.
    return QStringLiteral(VELMORANT_FIXTURE_DIR) + u'/' + name;
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

inline QList<QByteArray> rows(const QByteArray &csv)
{
    QList<QByteArray> lines = csv.split('\n');
    // Output that does not end with a line end is reported, and its last, partial row is dropped
    // by removeLast along with the empty piece.
    EXPECT_TRUE(lines.last().isEmpty()) << "the output ends with a line end";
    lines.removeLast();
    return lines;
}

// The value of one column in every data row (no quoted commas in these columns).
inline QList<QByteArray> column(const QByteArray &csv, int index)
{
    QList<QByteArray> values;
    const QList<QByteArray> lines = rows(csv);
    // Starting at 1 skips the header row. value() gives an empty entry for a row with fewer fields
    // than index + 1.
    for (qsizetype i = 1; i < lines.size(); ++i)
        values.append(lines[i].split(',').value(index));
    return values;
}

} // namespace velmorant::testsupport

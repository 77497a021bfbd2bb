// velmorant-export and velmorant-genlog run as processes, on fixture and generated files.
#include "TestTimeLimit.h"
#include "ToolProcess.h"
#include "platform/testing/Fifo.h"
#include "platform/testing/PipedChild.h"
#include "platform/testing/ProcessControl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string_view>

using namespace Qt::StringLiterals;
using namespace velmorant::testsupport;

namespace {

// The header row the export writes first, with 35 comma-separated names. Column 0 is stock_order,
// 1 is stock, 2 is step, 4 is open, 11 is newBaesu and 34 is title, which are the indexes the
// tests below pass to column(). Tests compare these exact bytes, so any change to the tool's
// header must be made here too.
const QByteArray Header =
    "stock_order,stock,step,time,open,high,low,close,resistance,ja1,da1,newBaesu,jnAng,meRatio,"
    "sunMedo,amtRatio,baehap,silhap,tmpReal3,Ang1,Ang2,Ang7,Ang3,proRatio,Ang5,Ang6,Ang8,Ang9,"
    "Ang10,Ang11,HoSRatio,HoGetRatio,Silmin,mark,title";

TEST(ExportTool, HandMadeLogGivesTheExpectedCsv)
{
    // The name holds a double quote and a comma, so the byte-for-byte comparison with the fixture
    // CSV also covers how the title field is written.
    const ProcessResult result =
        exportTool({u"--name"_s, u"day \"A\",1.log"_s, fixture(u"handmade.log"_s)});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, QByteArray());
    EXPECT_EQ(result.out, readFile(fixture(u"handmade.csv"_s)));
}

TEST(ExportTool, TitleDefaultsToTheFileName)
{
    // Without --name, the title column gets the file's base name, not the full fixture path passed
    // on the command line.
    const ProcessResult result = exportTool({fixture(u"handmade.log"_s)});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(rows(result.out).first(), Header);
    EXPECT_EQ(column(result.out, 34).first(), "handmade.log");
}

TEST(ExportTool, WindowAndCodesSelectTheLines)
{
    // --from is given as a separate argument and --to in the "--to=" form, so both spellings are
    // exercised. The --codes value starts with a space and lists two codes separated by a space.
    const ProcessResult result =
        exportTool({u"--from"_s, u"09:00:01"_s, u"--to=09:00:04"_s, u"--codes"_s,
                    u" 222222 333333"_s, fixture(u"handmade.log"_s)});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(column(result.out, 1), (QList<QByteArray>{"222222", "222222"}));
    // Only the two 222222 rows inside the window survive, and the stock left gets stock_order 0.
    EXPECT_EQ(column(result.out, 0), (QList<QByteArray>{"0", "0"}));
}

TEST(ExportTool, ShortFilterTakesNothing)
{
    // A five-digit code matches none of the six-digit stocks, so only the header is written. An
    // empty selection still exits with 0.
    const ProcessResult result = exportTool({u"--codes"_s, u"22222"_s, fixture(u"handmade.log"_s)});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, Header + '\n');
}

// One --limit case: the argument as text and the stock_order column expected from handmade.log.
struct LimitCase
{
    const char *limit;
    QList<QByteArray> stockOrders;
};

// Lets gtest name a failing case by its option instead of dumping the struct's bytes.
void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << "--limit " << c.limit;
}

class ExportLimitTest : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(ExportLimitTest, StopsAfterTheAllowedStocksWithSuccess)
{
    const ProcessResult result = exportTool(
        {u"--limit"_s, QString::fromLatin1(GetParam().limit), fixture(u"handmade.log"_s)});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, QByteArray());
    EXPECT_EQ(column(result.out, 0), GetParam().stockOrders);
}

// Without a limit, handmade.log gives three rows of order 0 and two of order 1. A limit of 0, 2 or
// 3 keeps them all, 1 keeps the first stock only, and -1 writes no rows yet still succeeds with
// nothing on stderr.
INSTANTIATE_TEST_SUITE_P(Limits, ExportLimitTest,
                         ::testing::Values(LimitCase{"0", {"0", "0", "0", "1", "1"}},
                                           LimitCase{"1", {"0", "0", "0"}},
                                           LimitCase{"2", {"0", "0", "0", "1", "1"}},
                                           LimitCase{"3", {"0", "0", "0", "1", "1"}},
                                           LimitCase{"-1", {}}));

TEST(ExportTool, FailingLineGivesItsNumberAfterTheRowsBeforeIt)
{
    // error_line.log has a line the tool cannot read. The rows before it must already be on stdout
    // when the tool exits with 1.
    const ProcessResult result = exportTool({fixture(u"error_line.log"_s)});
    EXPECT_EQ(result.exitCode, 1);
    const QList<QByteArray> lines = rows(result.out);
    // The header plus two rows; nothing after the failing line is written.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("0,111111,0,09:00:00,100,"));
    EXPECT_TRUE(lines[2].startsWith("0,111111,1,09:00:01,101,"));
    EXPECT_TRUE(result.err.startsWith("velmorant-export: line 4: ")) << result.err.toStdString();
    // Exactly one newline, so the error is a single line and nothing follows it.
    EXPECT_EQ(result.err.count('\n'), 1);
    EXPECT_TRUE(result.err.endsWith('\n'));
}

TEST(ExportTool, LongRunWritesEveryRowInOrderUpToTheFailingLine)
{
    // Far more rows than are handed to the writer at once, then a failing line: every
    // row before it comes out, whole and in order.
    constexpr int Steps = 20000;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.log"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int k = 0; k < Steps; ++k) {
        // k % 3600 keeps every time between 09:00:00 and 09:59:59, so all 20000 lines stay valid.
        // Each line's price is 1000 + k and its multiplier is k % 17.
        const QTime time = QTime(9, 0, 0).addSecs(k % 3600);
        file.write(u"[%1.000] 111111 시간:%2 현재가:%3 배수: 1 %4\n"_s
                       .arg(time.toString(u"HH:mm:ss"_s), time.toString(u"HHmmss"_s))
                       .arg(1000 + k)
                       .arg(k % 17)
                       .toUtf8());
    }
    file.write(u"[09:59:59.000] 111111 시간:095959 현재가:x\n"_s.toUtf8());
    file.close();

    const ProcessResult result = exportTool({path});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.startsWith("velmorant-export: line 20001: "))
        << result.err.toStdString();
    const QList<QByteArray> lines = rows(result.out);
    // The header plus one row for each of the 20000 good lines.
    ASSERT_EQ(lines.size(), Steps + 1);
    EXPECT_EQ(lines[0], Header);
    for (int k = 0; k < Steps; ++k) {
        const QList<QByteArray> fields = lines[k + 1].split(',');
        ASSERT_EQ(fields.size(), 35) << k;
        // Step k and price 1000 + k confirm that rows keep their order and that none is dropped or
        // repeated at the writer's batch edges.
        ASSERT_EQ(fields[2], QByteArray::number(k));
        ASSERT_EQ(fields[4], QByteArray::number(1000 + k));
        // Column 11 carries the multiplier as written: 0 to 16.
        ASSERT_EQ(fields[11], QByteArray::number(std::min(k % 17, 16)));
    }
}

// Lines of one stock, one step each, as many as asked for.
QByteArray stockLines(const char *code, int count)
{
    // Prices repeat every 500 lines (1000 to 1499) and times wrap every 3600, so any count gives
    // readable lines.
    QByteArray lines;
    for (int k = 0; k < count; ++k) {
        const QTime time = QTime(9, 0, 0).addSecs(k % 3600);
        lines += u"[%1.000] %2 시간:%3 현재가:%4\n"_s
                     .arg(time.toString(u"HH:mm:ss"_s), QString::fromLatin1(code),
                          time.toString(u"HHmmss"_s))
                     .arg(1000 + k % 500)
                     .toUtf8();
    }
    return lines;
}

TEST(ExportTool, StopsAtTheFirstFailedWriteWhenItsReaderIsGone)
{
    // The first stock fills the file's first part, the second its last. The export reads a
    // regular file where it lies, so once the last part is cut off while the export waits
    // on its full pipe, reading the second stock's lines would end it by a signal: only an
    // export that stops at its first failed write, inside the first stock, exits as it
    // should.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"day.log"_s);
    // 60000 lines are far more than the 1000 bytes read below, so the export blocks on its full
    // pipe while still inside the first stock.
    const QByteArray first = stockLines("111111", 60000);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(first), first.size());
        const QByteArray second = stockLines("222222", 3000);
        ASSERT_EQ(file.write(second), second.size());
    }
    // The child's stderr goes to this file, which is read after the child has ended.
    const QString errors = dir.filePath(u"errors.txt"_s);

    // As many launchers leave it: a write to a pipe without a reader fails instead of
    // ending the process.
    velmorant::testsystem::PipedChild child(VELMORANT_EXPORT_PATH,
                                            {QFile::encodeName(path).toStdString()},
                                            QFile::encodeName(errors).toStdString());
    // Reads exactly 1000 bytes of output. An error or end of output stops the loop early, and the
    // check of got against head's size catches that.
    QByteArray head(1000, '\0');
    qsizetype got = 0;
    while (got < head.size()) {
        const std::ptrdiff_t n = child.read(head.data() + got, size_t(head.size() - got));
        if (n <= 0)
            break;
        got += n;
    }
    // Truncates the file back to the first stock's bytes while the export is blocked, cutting off
    // the second stock.
    ASSERT_TRUE(QFile::resize(path, first.size()));
    // With our end closed, the export's next write to the pipe fails.
    child.closeOutput(); // the reader is gone
    const velmorant::testsystem::ChildEnd end = child.wait();

    // When exited is false, a signal ended the child; its name is reported.
    ASSERT_TRUE(end.exited) << "ended by " << end.signalName;
    EXPECT_EQ(end.exitStatus, 1);
    // Exactly one message line, so the tool stopped at its first failed write and did not report
    // again.
    EXPECT_EQ(readFile(errors), "velmorant-export: cannot write the output\n");
    EXPECT_EQ(got, head.size());
    EXPECT_TRUE(head.startsWith(QByteArray(Header + "\n0,111111,0,09:00:00,1000,")))
        << head.left(400).constData();
}

TEST(ExportTool, UnreadableLineTimeFailsBeforeAnyRow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"dated.log"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first line has a time field but no price. The second line's bracketed stamp is a date
    // and time, not the expected form.
    file.write("[09:00:00.000] 111111 \xEC\x8B\x9C\xEA\xB0\x84:090000 x\n"
               "[2024-11-16 09:00:01] 111111 x\n");
    file.close();
    const ProcessResult result = exportTool({path});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, Header + '\n');
    EXPECT_TRUE(result.err.startsWith("velmorant-export: line 2: ")) << result.err.toStdString();
}

// One bad argument list. name becomes the gtest case name through the lambda in the instantiation.
struct UsageCase
{
    const char *name;
    QStringList arguments;
};

void PrintTo(const UsageCase &c, std::ostream *os)
{
    *os << c.name;
}

class ExportUsageTest : public ::testing::TestWithParam<UsageCase>
{
};

TEST_P(ExportUsageTest, RefusesWithStatusTwo)
{
    QStringList arguments = GetParam().arguments;
    // FILE stands for the fixture path in the case table and is swapped in here at run time.
    arguments.replaceInStrings(u"FILE"_s, fixture(u"handmade.log"_s));
    const ProcessResult result = exportTool(arguments);
    // Status 2 marks a usage error: nothing on stdout, and the tool's prefixed message plus the
    // usage text on stderr.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, QByteArray());
    EXPECT_TRUE(result.err.startsWith("velmorant-export: ")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("Usage: velmorant-export"));
}

// 24:00:00 is one second past the last valid time, 2147483648 is one more than the largest 32-bit
// int, "+-1" has two signs, and in MissingValue --codes is the last argument with no value.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ExportUsageTest,
    ::testing::Values(UsageCase{"NoFile", {}}, UsageCase{"TwoFiles", {u"FILE"_s, u"FILE"_s}},
                      UsageCase{"UnknownOption", {u"--lists"_s, u"FILE"_s}},
                      UsageCase{"MissingValue", {u"FILE"_s, u"--codes"_s}},
                      UsageCase{"BadTime", {u"--from"_s, u"9am"_s, u"FILE"_s}},
                      UsageCase{"TimeOutOfRange", {u"--to"_s, u"24:00:00"_s, u"FILE"_s}},
                      UsageCase{"BadLimit", {u"--limit"_s, u"1.5"_s, u"FILE"_s}},
                      UsageCase{"SignedSignLimit", {u"--limit"_s, u"+-1"_s, u"FILE"_s}},
                      UsageCase{"HugeLimit", {u"--limit"_s, u"2147483648"_s, u"FILE"_s}}),
    [](const ::testing::TestParamInfo<UsageCase> &info) { return info.param.name; });

TEST(ExportTool, UnreadableFileGivesStatusTwo)
{
    QTemporaryDir dir;
    // A path that does not exist and a directory both give exit 2 with a "cannot read" message.
    for (const QString &path : {dir.filePath(u"missing.log"_s), dir.path()}) {
        const ProcessResult result = exportTool({path});
        EXPECT_EQ(result.exitCode, 2) << path.toStdString();
        EXPECT_EQ(result.out, QByteArray());
        EXPECT_TRUE(result.err.startsWith("velmorant-export: cannot read "));
    }
}

// The tool run with its address space capped, so that running out of memory is quick
// and harmless to the machine.
ProcessResult exportToolWithMemoryCap(const QStringList &arguments, std::uint64_t capBytes)
{
    QProcess process;
    // The modifier runs in the child after fork and before exec, so only the tool's address space
    // is capped, not the test's.
    process.setChildProcessModifier(
        [capBytes] { velmorant::testsystem::CapAddressSpace(capBytes); });
    process.start(QStringLiteral(VELMORANT_EXPORT_PATH), arguments);
    ProcessResult result;
    // On timeout the tool is killed and waited for, so it does not outlive the test. The result
    // keeps its default fields and the test records a failure.
    if (!process.waitForFinished(velmorant::testsupport::InnerWaitMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "did not finish";
        return result;
    }
    // A crash or signal gives -1 instead of an exit code, so it can never pass for status 2.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The tool is built with the sanitizers of this build, whose shadow memory takes far more
// address space than any cap leaves.
constexpr std::string_view Sanitizers = VELMORANT_SANITIZERS;

// 150 << 20 = 157286400 bytes, that is 150 MiB.
constexpr std::uint64_t MemoryCap = 150u << 20;

TEST(ExportTool, FileTooLargeForTheMemoryIsRefusedWithStatusTwo)
{
    // Sanitizer builds cannot run under an address-space cap, so the test is skipped there.
    if (!Sanitizers.empty())
        GTEST_SKIP() << "the address space cannot be capped under -fsanitize=" << Sanitizers;
    // 32 MiB of empty lines: 32 Mi lines, more line starts than the cap leaves room for.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"huge.log"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each block is 1048576 newlines; 32 writes give 33554432 bytes, the 32 MB named in the
    // expected message.
    const QByteArray block(1 << 20, '\n');
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(file.write(block), block.size());
    file.close();

    const ProcessResult result = exportToolWithMemoryCap({path}, MemoryCap);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, QByteArray());
    // The whole of stderr is compared: the path, the reason and the size in MB, with nothing else.
    EXPECT_EQ(result.err, "velmorant-export: " + path.toUtf8() + ": not enough memory (32 MB)\n");
}

TEST(ExportTool, FileThatIsNeitherARegularFileNorAPipeIsRefusedBeforeReading)
{
    if (!Sanitizers.empty())
        GTEST_SKIP() << "the address space cannot be capped under -fsanitize=" << Sanitizers;
    // /dev/zero never ends: read, it would fill the memory (here: the capped memory).
    const ProcessResult result = exportToolWithMemoryCap({u"/dev/zero"_s}, MemoryCap);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, QByteArray());
    EXPECT_EQ(result.err,
              "velmorant-export: cannot read /dev/zero: not a regular file or a pipe\n");
}

TEST(ExportTool, PipeIsReadLikeAFile)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"day.log"_s);
    // Creates a named pipe at the path, so the tool is handed a path it cannot seek in.
    ASSERT_TRUE(velmorant::testsystem::MakeFifo(QFile::encodeName(fifo).toStdString()));
    QProcess process;
    // Same --name as the first test, so the output can be compared with the same CSV fixture.
    process.start(QStringLiteral(VELMORANT_EXPORT_PATH), {u"--name"_s, u"day \"A\",1.log"_s, fifo});
    const QByteArray log = readFile(fixture(u"handmade.log"_s));
    QFile writer(fifo);
    // Opening a FIFO for writing blocks until the tool has opened it for reading.
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly)); // waits for the tool
    ASSERT_EQ(writer.write(log), log.size());
    // Closing the writer is what gives the tool end of file.
    writer.close();
    ASSERT_TRUE(process.waitForFinished(velmorant::testsupport::InnerWaitMs));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardError(), QByteArray());
    EXPECT_EQ(process.readAllStandardOutput(), readFile(fixture(u"handmade.csv"_s)));
}

TEST(ExportTool, EmptyFileNameIsAUsageError)
{
    // QString() passes an empty argument, not a missing one.
    const ProcessResult result = exportTool({QString()});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, QByteArray());
    // The tool's own message first, with nothing from the toolkit before it.
    EXPECT_TRUE(result.err.startsWith("velmorant-export: FILE is an empty name\n"))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("Usage: velmorant-export"));
    // The prefix appears once: one message, with the usage text after it.
    EXPECT_EQ(result.err.count("velmorant-export: "), 1);
}

TEST(ExportTool, OptionValuesMayStartWithADash)
{
    // "--" comes after the options end, and "-x-" is still taken as the value of --name, not as an
    // option.
    const ProcessResult result =
        exportTool({u"--name"_s, u"-x-"_s, u"--"_s, fixture(u"handmade.log"_s)});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(column(result.out, 34).first(), "-x-");
}

// Generated logs: every line the generator makes must read and plot, whatever the
// encoding and the line ends, and the bytes depend on the options alone.
class GeneratedLogTest : public ::testing::Test
{
protected:
    QString generate(const QStringList &options)
    {
        // m_count numbers the files log0.log, log1.log and so on, so several calls in one test
        // never overwrite each other. m_dir removes them with the fixture.
        const QString path = m_dir.filePath(u"log%1.log"_s.arg(m_count++));
        const ProcessResult result =
            run(QStringLiteral(VELMORANT_GENLOG_PATH), options + QStringList{u"--output"_s, path});
        // A failed generation is recorded, but the path is returned anyway and the calling test
        // goes on.
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return path;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(GeneratedLogTest, EveryEncodingAndLineEndGivesTheSameCsv)
{
    // Only encoding and line end change between variants; seed, stock count and line count stay
    // fixed.
    const QStringList base = {u"--seed"_s, u"7"_s, u"--stocks"_s, u"40"_s, u"--lines"_s, u"3000"_s};
    const QList<QStringList> variants = {
        {u"--encoding"_s, u"cp949"_s, u"--eol"_s, u"crlf"_s},
        {u"--encoding"_s, u"utf8"_s, u"--eol"_s, u"lf"_s},
        {u"--encoding"_s, u"utf8-bom"_s, u"--eol"_s, u"cr"_s},
        {u"--encoding"_s, u"utf16le-bom"_s, u"--eol"_s, u"crlf"_s},
        {u"--encoding"_s, u"utf16be-bom"_s, u"--eol"_s, u"lf"_s},
    };
    QByteArray first;
    for (const QStringList &variant : variants) {
        const QString path = generate(base + variant);
        const ProcessResult result = exportTool({u"--name"_s, u"gen.log"_s, path});
        ASSERT_EQ(result.exitCode, 0)
            << variant.join(u' ').toStdString() << result.err.toStdString();
        // Every line is inside the window and carries a current price: one step each.
        EXPECT_EQ(rows(result.out).size(), 3000 + 1) << variant.join(u' ').toStdString();
        // The first variant's CSV is the reference, and every later variant must match it byte for
        // byte.
        if (first.isEmpty())
            first = result.out;
        else
            EXPECT_EQ(result.out, first) << variant.join(u' ').toStdString();
    }
    // Stocks come in descending order of their line counts.
    const QList<QByteArray> orders = column(first, 0);
    // The first row has order 0 and the last row an order above 10, so at least 12 stocks got
    // rows.
    EXPECT_EQ(orders.first(), "0");
    EXPECT_GT(orders.last().toInt(), 10);
}

TEST_F(GeneratedLogTest, ManySeedsReadGroupAndPlotInEitherEncodingAndEveryLineEnd)
{
    const QStringList encodings = {u"cp949"_s, u"utf8"_s};
    const QStringList lineEnds = {u"crlf"_s, u"lf"_s, u"cr"_s};
    // Seed k takes encoding k % 2 and line end k % 3: every pair comes twice.
    for (int seed = 1; seed <= 12; ++seed) {
        // Computed as 1 + (seed * 7 % 40), which gives 1 to 40 stocks. For example, seed 6 gives 1
        // + 42 % 40 = 3 and seed 5 gives 1 + 35 = 36.
        const QString stocks = QString::number(1 + seed * 7 % 40);
        const QStringList options = {u"--seed"_s,     QString::number(seed),
                                     u"--stocks"_s,   stocks,
                                     u"--lines"_s,    u"1500"_s,
                                     u"--encoding"_s, encodings[seed % 2],
                                     u"--eol"_s,      lineEnds[seed % 3]};
        SCOPED_TRACE(options.join(u' ').toStdString());
        const ProcessResult result = exportTool({generate(options)});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.err, QByteArray());
        const QList<QByteArray> orders = column(result.out, 0);
        const QList<QByteArray> codes = column(result.out, 1);
        const QList<QByteArray> steps = column(result.out, 2);
        // Every line plots, once, and each stock's lines come together, step by step,
        // the stocks with more lines first.
        ASSERT_EQ(orders.size(), 1500);
        std::map<QByteArray, int> perStock;
        int previousCount = 1500;
        // row runs one past the end so that the last group is closed too. start is the first row
        // of the current run of one stock_order, and within a run the code must stay the same
        // while step counts 0, 1, 2 and so on.
        for (qsizetype row = 0, start = 0; row <= orders.size(); ++row) {
            if (row < orders.size() && orders[row] == orders[start]) {
                ASSERT_EQ(codes[row], codes[start]);
                ASSERT_EQ(steps[row].toInt(), row - start);
                continue;
            }
            const int count = static_cast<int>(row - start);
            // Run lengths must never grow, because stocks with more lines come first.
            EXPECT_LE(count, previousCount);
            previousCount = count;
            // emplace fails when a code starts a second run, which means the stock's rows were
            // split.
            EXPECT_TRUE(perStock.emplace(codes[start], count).second) << "split stock";
            start = row;
        }
        // Stocks the generator gave no lines produce no run, hence at most the requested count.
        EXPECT_LE(perStock.size(), stocks.toULongLong());
    }
}

TEST_F(GeneratedLogTest, SameOptionsGiveTheSameBytes)
{
    // The same options are run twice, and seed 12 is run as a control, so output that ignored the
    // seed would fail the test.
    const QStringList options = {u"--seed"_s, u"11"_s, u"--lines"_s, u"500"_s};
    const QByteArray once = readFile(generate(options));
    const QByteArray again = readFile(generate(options));
    const QByteArray otherSeed = readFile(generate({u"--seed"_s, u"12"_s, u"--lines"_s, u"500"_s}));
    // A non-empty file makes the equality check mean something, since two empty files would also
    // be equal.
    EXPECT_FALSE(once.isEmpty());
    EXPECT_EQ(once, again);
    EXPECT_NE(once, otherSeed);
}

TEST_F(GeneratedLogTest, SkewGivesAFewLongStocksAndManyShortOnes)
{
    const QString path = generate({u"--seed"_s, u"3"_s, u"--stocks"_s, u"200"_s, u"--lines"_s,
                                   u"20000"_s, u"--encoding"_s, u"utf8"_s});
    const ProcessResult result = exportTool({path});
    ASSERT_EQ(result.exitCode, 0);
    std::map<QByteArray, int> perStock;
    // Counts rows per stock code across the whole export.
    for (const QByteArray &stock : column(result.out, 1))
        ++perStock[stock];
    std::vector<int> counts;
    for (const auto &[stock, count] : perStock)
        counts.push_back(count);
    // Reverse iterators sort the counts in descending order.
    std::sort(counts.rbegin(), counts.rend());
    // More than 150 of the 200 stocks got rows. The longest has over 2000 of the 20000 rows, while
    // the median stock has fewer than 100.
    ASSERT_GT(counts.size(), 150u);
    EXPECT_GT(counts.front(), 2000);
    EXPECT_LT(counts[counts.size() / 2], 100);
}

} // namespace

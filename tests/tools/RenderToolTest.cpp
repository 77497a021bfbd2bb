// velmorant-render run as a process: one picture per stock of the real chart, named by
// replay position and stock code, with the export's options and exit statuses.
#include "ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace velmorant::testsupport;

namespace {

// The path comes from a build-time macro, so each test runs the render tool that was just built,
// with the caller's environment or the system one by default.
ProcessResult
renderTool(const QStringList &arguments,
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    return run(QStringLiteral(VELMORANT_RENDER_PATH), arguments, environment);
}

// A line of standard error that starts with `start` (Qt may have a word of its own there
// about the platform it runs on).
bool hasErrorLine(const QByteArray &err, const QByteArray &start)
{
    // Each line is checked on its own, so a platform notice that Qt prints before the tool's
    // message does not stop the match.
    for (const QByteArray &line : err.split('\n')) {
        if (line.startsWith(start))
            return true;
    }
    return false;
}

// Pixels of the candles' own colours: red rising, blue falling.
int candlePixels(const QImage &image)
{
    int count = 0;
    // Only every second column of every second row is sampled, so a 1600x900 picture gives 800 x
    // 450 = 360000 samples. The threshold of 50 is counted against these samples, not all pixels.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == qRgb(255, 0, 0) || pixel == qRgb(0, 0, 255))
                ++count;
        }
    return count;
}

// Each test gets a fresh temporary folder holding a generated day log and the path of a picture
// folder that does not exist yet, so the tool must create it.
class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        log = dir.filePath(u"day.log"_s);
        // A fixed seed gives the same four-stock, 400-line log on every run. ASSERT in SetUp ends
        // the test before its body when generation fails.
        const ProcessResult generated = run(QStringLiteral(VELMORANT_GENLOG_PATH),
                                            {u"--seed"_s, u"5"_s, u"--stocks"_s, u"4"_s,
                                             u"--lines"_s, u"400"_s, u"--output"_s, log});
        ASSERT_EQ(generated.exitCode, 0) << generated.err.toStdString();
        // Only the path is chosen here. Tests that check the tool refuses to write rely on this
        // folder not existing.
        out = dir.filePath(u"pictures"_s);
    }

    // The stock codes in replay order, as the export replays them.
    QStringList replayOrder(const QStringList &options = {})
    {
        // The export tool replays the same log with the same selection options. Its CSV column 1
        // gives each stock code in order of first appearance, so duplicates after the first are
        // dropped.
        const ProcessResult csv = exportTool(options + QStringList{log});
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(csv.exitCode, 0);
        QStringList codes;
        for (const QByteArray &code : column(csv.out, 1)) {
            if (!codes.contains(QString::fromLatin1(code)))
                codes.append(QString::fromLatin1(code));
        }
        return codes;
    }

    QStringList pictures() const
    {
        // The list is sorted by name. With zero-padded indexes this is the same as replay order.
        return QDir(out).entryList({u"*.png"_s}, QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
    QString log;
    QString out;
};

TEST_F(RenderTool, WritesOnePictureOfTheChartPerStockInReplayOrder)
{
    const ProcessResult result = renderTool({u"--out"_s, out, log});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // A successful render writes nothing to standard output; the pictures are its only product.
    EXPECT_EQ(result.out, QByteArray());
    const QStringList codes = replayOrder();
    ASSERT_EQ(codes.size(), 4);
    QStringList expected;
    for (int i = 0; i < codes.size(); ++i)
        expected.append(u"%1-%2.png"_s.arg(i, 3, 10, QLatin1Char('0')).arg(codes[i]));
    EXPECT_EQ(pictures(), expected);
    for (const QString &name : expected) {
        const QImage image(QDir(out).filePath(name));
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        // Without --size, pictures are 1600x900.
        EXPECT_EQ(image.size(), QSize(1600, 900));
        EXPECT_GT(candlePixels(image), 50) << "the stock's candles, before the clearing";
    }
}

TEST_F(RenderTool, TakesTheExportsSelectionAndASize)
{
    // The same selection goes to both tools so their stock lists can be compared. "--to=13:00:00"
    // covers the name=value form and "--from 10:00:00" the two-argument form.
    const QStringList options = {u"--from"_s, u"10:00:00"_s, u"--to=13:00:00"_s, u"--limit"_s,
                                 u"2"_s};
    const ProcessResult result =
        renderTool(options + QStringList{u"--size"_s, u"800x450"_s, u"--out"_s, out, log});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList codes = replayOrder(options);
    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(pictures(),
              (QStringList{u"000-%1.png"_s.arg(codes[0]), u"001-%1.png"_s.arg(codes[1])}));
    // Only the first picture's size is checked, against the --size value.
    EXPECT_EQ(QImage(QDir(out).filePath(pictures().first())).size(), QSize(800, 450));
}

TEST_F(RenderTool, TitleIsTheOneTheReplaySets)
{
    // The replay titles the chart with the file's name: two names, two titles, and the
    // pictures differ only in the title's corner.
    const QString other = dir.filePath(u"other-name.log"_s);
    // A copy under another name has the same content. The file name is therefore the only input
    // that differs between the two renders.
    ASSERT_TRUE(QFile::copy(log, other));
    const QString otherOut = dir.filePath(u"other"_s);
    ASSERT_EQ(renderTool({u"--limit"_s, u"1"_s, u"--out"_s, out, log}).exitCode, 0);
    ASSERT_EQ(renderTool({u"--limit"_s, u"1"_s, u"--out"_s, otherOut, other}).exitCode, 0);
    const QString name = pictures().first();
    const QImage first(QDir(out).filePath(name));
    const QImage second(QDir(otherOut).filePath(name));
    ASSERT_EQ(first.size(), second.size());
    int differing = 0;
    QRect where;
    // where begins as a null rectangle and grows to enclose every differing pixel, so its bottom
    // and left edges bound the region that changed.
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            if (first.pixel(x, y) != second.pixel(x, y)) {
                ++differing;
                where |= QRect(x, y, 1, 1);
            }
    EXPECT_GT(differing, 20);
    // Together with the left-edge bound on the next check, this limits every difference to a strip
    // at the top-left corner.
    EXPECT_LT(where.bottom(), 20) << "only the title row";
    EXPECT_LT(where.left(), 40);
}

TEST_F(RenderTool, FailingLineStopsAfterThePicturesBeforeIt)
{
    // The generated log is overwritten with four hand-written lines. The first three belong to one
    // stock, and the fourth, for a second stock, is the line the tool must reject.
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(u"[09:00:00.000] 111111 시간:090000 현재가:100\n"
               u"[09:00:01.000] 111111 시간:090001 현재가:101\n"
               u"[09:00:02.000] 111111 시간:090002 현재가:102\n"
               u"[09:00:03.000] 222222 시간:090003 현재가:201 봉가격: 970/975/985\n"_s.toUtf8());
    file.close();
    const ProcessResult result = renderTool({u"--out"_s, out, log});
    // Status 1 is for a failure while running, which is kept apart from status 2 for bad
    // arguments.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(hasErrorLine(result.err, "velmorant-render: line 4: ")) << result.err.toStdString();
    // The picture for the stock before the failing line is kept, and no picture is written for the
    // stock on the failing line.
    EXPECT_EQ(pictures(), QStringList{u"000-111111.png"_s});
}

TEST_F(RenderTool, UnwritableFolderGivesStatusOne)
{
    // A regular file stands where a folder would have to be, so the path "a-file/pictures" can
    // never be created as a folder.
    const QString blocker = dir.filePath(u"a-file"_s);
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const ProcessResult result = renderTool({u"--out"_s, blocker + u"/pictures"_s, log});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(hasErrorLine(result.err, "velmorant-render: ")) << result.err.toStdString();
}

TEST_F(RenderTool, DrawsWithoutADisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These variables are removed so that no display platform can be chosen from the environment.
    // The tool must still draw and write its picture.
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    const ProcessResult result =
        renderTool({u"--limit"_s, u"1"_s, u"--out"_s, out, log}, environment);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(pictures().size(), 1);
}

struct RenderUsageCase
{
    // Used both as the printed case and as the generated test name, so it must be a valid
    // test-name identifier.
    const char *name;
    QStringList arguments;
};

// gtest calls this to print a failing parameter, so the case name is shown instead of raw bytes.
void PrintTo(const RenderUsageCase &c, std::ostream *os)
{
    *os << c.name;
}

class RenderUsage : public ::testing::TestWithParam<RenderUsageCase>
{
};

TEST_P(RenderUsage, RefusesWithStatusTwo)
{
    QTemporaryDir dir;
    QStringList arguments = GetParam().arguments;
    // FILE and DIR are replaced as substrings in every argument. "--out=" contains neither, so it
    // stays empty.
    arguments.replaceInStrings(u"FILE"_s, fixture(u"handmade.log"_s));
    arguments.replaceInStrings(u"DIR"_s, dir.filePath(u"out"_s));
    const ProcessResult result = renderTool(arguments);
    // Every case must be refused at the usage stage, with status 2, an error line and the usage
    // text.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(hasErrorLine(result.err, "velmorant-render: ")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("Usage: velmorant-render"));
    // The output folder must not exist afterwards, which shows the tool refused before creating
    // anything.
    EXPECT_FALSE(QDir(dir.filePath(u"out"_s)).exists());
}

// BadSize has no 'x', ZeroSize and HugeSize fall outside 1 to 16384, and the last three use
// options that only the export tool accepts.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RenderUsage,
    ::testing::Values(
        RenderUsageCase{"NoOut", {u"FILE"_s}}, RenderUsageCase{"NoFile", {u"--out"_s, u"DIR"_s}},
        RenderUsageCase{"EmptyOut", {u"--out="_s, u"FILE"_s}},
        RenderUsageCase{"BadSize", {u"--size"_s, u"1600"_s, u"--out"_s, u"DIR"_s, u"FILE"_s}},
        RenderUsageCase{"ZeroSize", {u"--size"_s, u"0x900"_s, u"--out"_s, u"DIR"_s, u"FILE"_s}},
        RenderUsageCase{"HugeSize", {u"--size"_s, u"99999x9"_s, u"--out"_s, u"DIR"_s, u"FILE"_s}},
        RenderUsageCase{"BadTime", {u"--from"_s, u"9am"_s, u"--out"_s, u"DIR"_s, u"FILE"_s}},
        RenderUsageCase{"BadLimit", {u"--limit"_s, u"x"_s, u"--out"_s, u"DIR"_s, u"FILE"_s}},
        // The export's own options are not the render's.
        RenderUsageCase{"ServerOption", {u"--server"_s, u"--out"_s, u"DIR"_s, u"FILE"_s}},
        RenderUsageCase{"ListOption", {u"--list"_s}},
        RenderUsageCase{"NameOption", {u"--name"_s, u"x"_s, u"--out"_s, u"DIR"_s, u"FILE"_s}}),
    [](const ::testing::TestParamInfo<RenderUsageCase> &info) { return info.param.name; });

TEST(RenderToolFile, UnreadableFileGivesStatusTwo)
{
    QTemporaryDir dir;
    // Both a path that does not exist and a folder must be refused as unreadable, with status 2
    // and without creating the output folder.
    for (const QString &path : {dir.filePath(u"missing.log"_s), dir.path()}) {
        const ProcessResult result = renderTool({u"--out"_s, dir.filePath(u"out"_s), path});
        EXPECT_EQ(result.exitCode, 2) << path.toStdString();
        EXPECT_TRUE(hasErrorLine(result.err, "velmorant-render: cannot read "))
            << result.err.toStdString();
        EXPECT_FALSE(QDir(dir.filePath(u"out"_s)).exists());
    }
}

TEST(RenderToolHelp, PrintsTheUsageWithSuccess)
{
    // --help alone is a success, and the usage goes to standard output rather than standard error.
    const ProcessResult result = renderTool({u"--help"_s});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.startsWith("Usage: velmorant-render"));
}

} // namespace

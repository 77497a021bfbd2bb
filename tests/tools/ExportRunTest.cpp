// The export's rows against a full recording of the same replay, and the export's end at
// the first write of its output that fails.
#include "export/ExportRun.h"

#include "CsvReader.h"
#include "daylog/DayLogText.h"
#include "genlog/DayLogGenerator.h"
#include "replay/HeadlessRun.h"
#include "replay/RecordingChart.h"
#include "replay/SeriesLayout.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTime>
#include <array>
#include <charconv>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

struct FileCloser
{
    // unique_ptr calls the deleter only for a non-null pointer, so a failed fopen is never passed
    // to fclose.
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// One stock as a full recording chart held it after its last line, with the chart's
// title at each of its steps.
struct RecordedStock
{
    qsizetype order = 0;
    QString code;
    std::vector<RecordingChart::Candle> candles;
    // One list of points per series, indexed by LayoutIndex(series). The Series13 slot stays
    // empty, because betweenStocks never copies it.
    std::array<std::vector<RecordingChart::Point>, SeriesLayout.size()> points;
    // titles[k] is the chart title taken right after step k appeared.
    std::vector<QString> titles;
};

// RunHeadless calls stockStarting, afterLine for each line, and betweenStocks once a stock is
// done, and the stock is saved at that last call.
class RecordEveryStock final : public HeadlessWork
{
public:
    explicit RecordEveryStock(const RecordingChart &chart) : m_chart(chart) {}

    std::vector<RecordedStock> stocks;

    void stockStarting(qsizetype order, const StockLines &stock) override
    {
        m_current = RecordedStock{};
        m_current.order = order;
        m_current.code = stock.title;
    }
    void afterLine() override
    {
        // The number of Series13 points serves as the step count. A title is pushed only when that
        // count has grown past the titles held, so lines that add no step add no title.
        if (static_cast<std::size_t>(m_chart.pointCount(Series::Series13)) >
            m_current.titles.size())
            m_current.titles.push_back(m_chart.titleText());
    }
    void betweenStocks() override
    {
        m_current.candles = m_chart.candles();
        // Series13 is skipped because it serves only as the step counter above.
        for (const SeriesSpec &spec : SeriesLayout) {
            if (spec.series != Series::Series13)
                m_current.points[LayoutIndex(spec.series)] = m_chart.points(spec.series);
        }
        // Moving m_current out is harmless: stockStarting assigns a fresh RecordedStock before the
        // next stock's first line.
        stocks.push_back(std::move(m_current));
    }

private:
    // The same chart RunHeadless draws on, so every snapshot reflects the replay as it stands. The
    // chart must outlive this object.
    const RecordingChart &m_chart;
    RecordedStock m_current;
};

std::vector<QStringList> parseCsv(const QByteArray &bytes)
{
    CsvRows read = ReadCsv(QString::fromUtf8(bytes));
    // A missing final row end fails the test but does not stop it; the rows read so far are still
    // returned.
    EXPECT_TRUE(read.endsWithWholeRow) << "the output ends with a whole row";
    return std::move(read.rows);
}

float floatOf(const QString &field)
{
    // The export's numbers are plain ASCII, so Latin-1 bytes are enough for std::from_chars.
    const QByteArray latin = field.toLatin1();
    float value = 0;
    const auto [end, error] = std::from_chars(latin.begin(), latin.end(), value);
    // The whole field must be consumed: "1.5x" or an empty field fails here and yields 0.
    EXPECT_TRUE(error == std::errc() && end == latin.end()) << latin.constData();
    return value;
}

// The rows the export writes for the replay of `bytes` with `settings`.
QByteArray exportRows(const QByteArray &bytes, const HeadlessSettings &settings)
{
    // The temporary folder and its file live until the function returns, after the file has been
    // read back.
    const DayLogText log = DayLogText::fromBytes(QByteArray(bytes));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"rows.csv"_s);
    {
        // The inner scope closes the file, and with it flushes CsvWriter's output, before the file
        // is opened for reading.
        const File out(std::fopen(QFile::encodeName(path).constData(), "wb"));
        EXPECT_NE(out, nullptr);
        CsvWriter csv(out.get());
        EXPECT_EQ(RunExport(LogLinesView(log), settings, csv).status,
                  HeadlessResult::Status::Completed);
        EXPECT_TRUE(csv.finish());
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Every row of the export shows its step as the full recording holds it: the candle, the
// point each series got at the step (or none), the mark and the title of the moment.
TEST(ExportRun, RowsShowWhatAFullRecordingOfTheSameReplayHolds)
{
    GeneratorOptions options;
    options.seed = 17;
    options.stocks = 12;
    options.lines = 20000;
    const QByteArray bytes = GenerateDayLog(options);
    HeadlessSettings settings;
    // A fixed chart name, so the title each row carries is the same one the recording chart was
    // given.
    settings.chartName = u"20261211.log"_s;

    const DayLogText log = DayLogText::fromBytes(QByteArray(bytes));
    RecordingChart recording;
    RecordEveryStock recorded(recording);
    ASSERT_EQ(RunHeadless(LogLinesView(log), settings, recording, recorded).status,
              HeadlessResult::Status::Completed);
    // One recorded stock for each of the 12 stocks the generator made.
    ASSERT_EQ(recorded.stocks.size(), 12u);

    const std::vector<QStringList> rows = parseCsv(exportRows(bytes, settings));
    ASSERT_FALSE(rows.empty());
    const QList<QString> &header = rows.front();
    // Eight fixed columns: order, code, step, label, open, high, low and close. Then one column
    // per plotted series, then the mark and the title.
    ASSERT_EQ(header.size(), 8 + qsizetype(PlottedValueSeries.size()) + 2);

    // Row 0 is the header. Rows then follow the stocks in recorded order with no gaps, so a single
    // running index works across stocks.
    std::size_t row = 1;
    qsizetype missingPoints = 0;
    for (const RecordedStock &stock : recorded.stocks) {
        SCOPED_TRACE(stock.code.toStdString());
        // One cursor per series into that series' recorded points, moved on only when a row uses a
        // point.
        std::array<std::size_t, SeriesLayout.size()> next{}; // each series' next point
        for (std::size_t k = 0; k < stock.candles.size(); ++k, ++row) {
            ASSERT_LT(row, rows.size());
            const QList<QString> &fields = rows[row];
            ASSERT_EQ(fields.size(), header.size()) << "row " << row;
            const RecordingChart::Candle &candle = stock.candles[k];
            EXPECT_EQ(fields[0].toLongLong(), stock.order);
            EXPECT_EQ(fields[1], stock.code);
            EXPECT_EQ(fields[2].toULongLong(), k);
            EXPECT_EQ(fields[3], candle.label);
            EXPECT_EQ(fields[4].toDouble(), candle.open);
            EXPECT_EQ(fields[5].toDouble(), candle.high);
            EXPECT_EQ(fields[6].toDouble(), candle.low);
            EXPECT_EQ(fields[7].toDouble(), candle.close);
            QString mark;
            for (std::size_t j = 0; j < PlottedValueSeries.size(); ++j) {
                const Series series = PlottedValueSeries[j]->series;
                const std::vector<RecordingChart::Point> &points =
                    stock.points[LayoutIndex(series)];
                std::size_t &at = next[LayoutIndex(series)];
                const QString &field = fields[qsizetype(8 + j)];
                // A step's points stand one to the right of its candle.
                if (at < points.size() && points[at].x == candle.x + 1) {
                    EXPECT_EQ(floatOf(field), static_cast<float>(points[at].y))
                        << "row " << row << ", " << header[qsizetype(8 + j)].toStdString();
                    // The mark column takes the label of the Series14 point at this step, and
                    // stays empty when there is none.
                    if (series == Series::Series14)
                        mark = points[at].label;
                    ++at;
                } else {
                    EXPECT_TRUE(field.isEmpty()) << "row " << row;
                    ++missingPoints;
                }
            }
            EXPECT_EQ(fields[header.size() - 2], mark) << "row " << row;
            EXPECT_EQ(fields[header.size() - 1], stock.titles[k]) << "row " << row;
        }
        // Each cursor must have reached its series' end. A recorded point that no row showed would
        // leave it short.
        for (const SeriesSpec *spec : PlottedValueSeries)
            EXPECT_EQ(next[LayoutIndex(spec->series)],
                      stock.points[LayoutIndex(spec->series)].size())
                << "every recorded point has its row";
    }
    EXPECT_EQ(row, rows.size()) << "no row beyond the recorded steps";
    EXPECT_GT(row, 15000u);
    // Steps with no point leave empty fields. Some must occur, so the empty-field branch above is
    // exercised.
    EXPECT_GT(missingPoints, 0) << "some steps have no resistance";
}

// A log of many steps whose last line cannot be read: the replay reaches that line only
// if it goes on after the output has failed.
QByteArray longLogFailingAtItsEnd(int steps)
{
    QByteArray log;
    for (int k = 0; k < steps; ++k) {
        // Times wrap every 3600 steps, so they stay between 09:00:00 and 09:59:59. For k = 61, the
        // time is 09:01:01 and the price 1061.
        const QTime time = QTime(9, 0, 0).addSecs(k % 3600);
        log += u"[%1.000] 111111 시간:%2 현재가:%3\n"_s
                   .arg(time.toString(u"HH:mm:ss"_s), time.toString(u"HHmmss"_s))
                   .arg(1000 + k)
                   .toUtf8();
    }
    log += u"[09:59:59.000] 111111 시간:095959 현재가:x\n"_s.toUtf8();
    return log;
}

TEST(ExportRun, StopsAtTheFirstFailedWriteOfItsOutput)
{
    const DayLogText log = DayLogText::fromBytes(longLogFailingAtItsEnd(60000));
    // On Linux every write to /dev/full fails for lack of space.
    const File full(std::fopen("/dev/full", "wb")); // every write fails: no room
    ASSERT_NE(full, nullptr);
    CsvWriter csv(full.get());
    const HeadlessResult result = RunExport(LogLinesView(log), HeadlessSettings{}, csv);
    // Stopped, not LineFailed, shows the run ended at the failed write and never reached the
    // unreadable last line.
    EXPECT_EQ(result.status, HeadlessResult::Status::Stopped)
        << "line " << result.lineNumber << " was reached";
    EXPECT_TRUE(csv.failed());
    EXPECT_FALSE(csv.finish());
}

TEST(ExportRun, OutputThatTakesEveryRowReachesTheFailingLine)
{
    const DayLogText log = DayLogText::fromBytes(longLogFailingAtItsEnd(60000));
    // /dev/null accepts every write, so only the bad line can end the run.
    const File null(std::fopen("/dev/null", "wb"));
    ASSERT_NE(null, nullptr);
    CsvWriter csv(null.get());
    const HeadlessResult result = RunExport(LogLinesView(log), HeadlessSettings{}, csv);
    EXPECT_EQ(result.status, HeadlessResult::Status::LineFailed);
    // Line numbers count from 1: 60000 good lines, then the failing one.
    EXPECT_EQ(result.lineNumber, 60001);
    EXPECT_TRUE(csv.finish());
}

} // namespace

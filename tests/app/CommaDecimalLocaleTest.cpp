// The chart button for a user whose system locale writes decimals with a comma (German
// numbers): the window reads a day log's decimals with the system's decimal separator, so
// that "0,5" is a half and "0.5" is no number at all, while the group commas of a price stay
// what they are. This program runs under such a locale from its start.
#include "ChartTestSupport.h"
#include "WindowRunSupport.h"
#include "app/ViewerServices.h"
#include "app/widgets/NoticePanel.h"
#include "app/window/MainForm.h"
#include "chart/ChartView.h"

#include <QByteArray>
#include <QCheckBox>
#include <QLocale>
#include <QPushButton>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

// Set before the application object first reads the system locale. Only the number format
// changes; LC_ALL would override it.
[[maybe_unused]] const bool CommaDecimalSystem = [] {
    qunsetenv("LC_ALL");
    qputenv("LC_NUMERIC", "de_DE.UTF-8");
    return true;
}();

const QString Loading = u"서버에서 데이타를 불러오는 중입니다."_s;
const QString Stopped = u"출력 중단합니다."_s;
const QString ErrorBox = u"챠트 출력 오류. "_s;
const QString ErrorNotice = u"챠트출력 오류가 있습니다.."_s;

struct LogLine
{
    const char *price; // after "현재가:"
    const char *ja1;
    const char *da1;
};

// One stock's lines, a second apart, each with a current price (no candle field: the candle
// stands flat at the price) and the two check-line numbers as written.
QByteArray logOf(const std::vector<LogLine> &lines)
{
    QByteArray log;
    int second = 0;
    for (const LogLine &line : lines) {
        const QByteArray ss = QByteArray::number(second++).rightJustified(2, '0');
        log += "[09:10:" + ss + ".000] 005930 시간:0910" + ss + " 현재가:" + line.price +
               " ja1: " + line.ja1 + " da1: " + line.da1 + " 현재기호:j킹\r\n";
    }
    return log;
}

// The series that plots a LineValues field, found in the one table of the series.
Series seriesOf(float LineValues::*field)
{
    const auto spec = std::find_if(SeriesLayout.begin(), SeriesLayout.end(),
                                   [field](const SeriesSpec &s) { return s.value == field; });
    return spec->series;
}

class CommaDecimalRun : public WindowRunFixture
{
protected:
    // The window's own reading of the system locale, as the running program builds it.
    ViewerServices viewerServices() override
    {
        ViewerServices withSystemFormat = WindowRunFixture::viewerServices();
        withSystemFormat.replay.format = systemNumberFormat();
        return withSystemFormat;
    }

    void SetUp() override
    {
        WindowRunFixture::SetUp();
        ASSERT_EQ(QLocale::system().decimalPoint(), u","_s) << "the system locale is not set";
        ui.CheckBox98->setChecked(false);
        ui.CheckBox1->setChecked(false);
    }

    // The values of a series as the real plot holds them (the candles: their close).
    std::vector<double> valuesOf(Series series)
    {
        std::vector<double> values;
        for (const PlotPoint &point : pointsOf(chart(), series))
            values.push_back(point.y);
        return values;
    }
};

TEST(CommaDecimalSystem, TheWindowsNumberFormatTakesTheComma)
{
    EXPECT_EQ(systemNumberFormat().decimalSeparator, u',');
}

TEST_F(CommaDecimalRun, ReadsDecimalsWrittenWithACommaAndPricesWithGroupCommas)
{
    serveAndList(
        u"day.log"_s,
        logOf({{"1,005", "0,5", "0,125"}, {"1,006", "1,25", "0,75"}, {"1,007", "2", "1"}}));
    atStep(0, 2, [this] { ui.Button4->click(); }); // the chart as it stands after two lines
    BoxWatcher box;                                // answers the error box, should one come

    runChart();

    EXPECT_FALSE(box.seen()) << box.text().toStdString();
    EXPECT_EQ(notices->texts(), (QStringList{Loading, Stopped}));
    EXPECT_EQ(valuesOf(Series::Series13), (std::vector<double>{1005, 1006}));
    EXPECT_EQ(valuesOf(seriesOf(&LineValues::ja1)), (std::vector<double>{0.5, 1.25}));
    EXPECT_EQ(valuesOf(seriesOf(&LineValues::da1)), (std::vector<double>{0.125, 0.75}));
}

TEST_F(CommaDecimalRun, ADecimalWrittenWithAPointEndsTheRunAtItsLine)
{
    serveAndList(u"day.log"_s, logOf({{"1,005", "0,5", "0,125"}, {"1,006", "1.25", "0,75"}}));
    BoxWatcher box;
    StderrCapture stderrText;

    runChart();

    ASSERT_TRUE(box.seen());
    EXPECT_EQ(box.text(), ErrorBox);
    ASSERT_EQ(notices->texts().size(), 3);
    EXPECT_EQ(notices->texts().mid(0, 2), (QStringList{Loading, ErrorNotice}));
    // The window says which line and which text, in the user's language.
    EXPECT_EQ(notices->texts()[2],
              u"2번째 줄: \"ja1:\" 뒤의 \"1.25\" 은(는) 숫자로 읽을 수 없습니다."_s);
    EXPECT_TRUE(stderrText.text().contains(u"day.log: line 2:"_s))
        << stderrText.text().toStdString();
    EXPECT_EQ(valuesOf(Series::Series13), (std::vector<double>{1005})) << "the first line stays";
}

} // namespace
} // namespace velmorant::testing

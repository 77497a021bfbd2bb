// The dark look: applied from the program's resources, refused with a reason when its sheet
// is missing, empty or broken, readable on every control, and the chart stays light.
#include "app/widgets/DarkStyle.h"

#include "AppTestSupport.h"
#include "app/widgets/CompactWrapLabel.h"
#include "app/widgets/FileListBox.h"
#include "app/widgets/NoticePanel.h"
#include "app/widgets/SpinEdit.h"
#include "chart/ChartView.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

// Puts the application's look back as it was for the tests that follow.
class LookRestorer
{
public:
    // Captures the sheet, palette and style name when it is made, so a test makes one before it
    // changes any of them.
    LookRestorer()
        : m_sheet(qApp->styleSheet()), m_palette(QApplication::palette()),
          m_styleName(QApplication::style()->name())
    {
    }
    ~LookRestorer()
    {
        // The palette is restored last, because switching the application style can reset the
        // palette to the style's defaults.
        qApp->setStyleSheet(m_sheet);
        // An empty saved name skips setStyle and keeps whatever style is current.
        if (!m_styleName.isEmpty())
            QApplication::setStyle(m_styleName);
        QApplication::setPalette(m_palette);
    }

private:
    QString m_sheet;
    QPalette m_palette;
    QString m_styleName;
};

double luminance(QColor c)
{
    // Each channel is scaled to 0..1 and linearised before weighting. For 255, v is 1 and the
    // power branch gives exactly 1, so white scores 0.2126 + 0.7152 + 0.0722 = 1.0 and black
    // scores 0.
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the max and min makes the argument order irrelevant. The ratio runs from 1 for equal
    // colours to (1 + 0.05) / (0 + 0.05) = 21 for white against black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(DarkStyle, AppliesFromTheProgramsResources)
{
    LookRestorer restore;
    // With no path given, the sheet comes from darkStyleResourcePath(). Success must leave the
    // reason empty and install the file's exact text. The Window luminance check shows the palette
    // turned dark too, not just the sheet.
    const StyleResult result = applyDarkStyle(*qApp);
    ASSERT_TRUE(result.applied) << result.reason.toStdString();
    EXPECT_TRUE(result.reason.isEmpty());
    QFile sheet(darkStyleResourcePath());
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(sheet.readAll()));
    EXPECT_LT(luminance(QApplication::palette().color(QPalette::Window)), 0.05);
}

struct BrokenSheet
{
    // The name is also the file name inside the temporary folder.
    const char *name;
    const char *content; // nullptr: no file at all
    // This must appear somewhere within the refusal reason.
    const char16_t *reasonPart;
};

// Lets gtest print a case by its name rather than as raw struct bytes.
void PrintTo(const BrokenSheet &c, std::ostream *os)
{
    *os << c.name;
}

class StyleRefused : public ::testing::TestWithParam<BrokenSheet>
{
};

TEST_P(StyleRefused, LeavesTheDefaultLookAndSaysWhy)
{
    LookRestorer restore;
    // Starts from an empty sheet, so the emptiness check below shows that the refused call
    // installed nothing.
    qApp->setStyleSheet({});
    const QPalette paletteBefore = QApplication::palette();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // In the missing case nothing is written, so the path names a file that does not exist.
    const QString path = folder.filePath(QString::fromLatin1(GetParam().name));
    if (GetParam().content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().content);
    }

    const StyleResult result = applyDarkStyle(*qApp, path);

    EXPECT_FALSE(result.applied);
    EXPECT_TRUE(result.reason.contains(QString::fromUtf16(GetParam().reasonPart)))
        << result.reason.toStdString();
    // Every reason must name the sheet's path as well as the cause.
    EXPECT_TRUE(result.reason.contains(path));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(QApplication::palette(), paletteBefore);
}

INSTANTIATE_TEST_SUITE_P(Sheets, StyleRefused,
                         ::testing::Values(BrokenSheet{"missing.qss", nullptr, u"열 수 없습니다"},
                                           BrokenSheet{"empty.qss", "  \n", u"비어 있습니다"},
                                           BrokenSheet{"broken.qss", "QWidget { color: #fff; ",
                                                       u"해석할 수 없습니다"}),
                         [](const ::testing::TestParamInfo<BrokenSheet> &info) {
                             // The test name is the file name up to its dot, so "missing.qss"
                             // becomes "missing".
                             std::string name = info.param.name;
                             return name.substr(0, name.find('.'));
                         });

TEST(DarkStyle, ReportsAFailureInAnErrorDialogAndGoesOn)
{
    LookRestorer restore;
    // Made before the call so that the error dialog shown by applyDarkStyleOrReport is seen and
    // its text recorded for the checks below.
    ModalBoxAnswerer answerer;
    applyDarkStyleOrReport(*qApp, u":/styles/no-such-sheet.qss"_s);
    ASSERT_TRUE(answerer.box().seen);
    EXPECT_TRUE(answerer.box().text.contains(u"Metropolis UI Dark"_s));
    EXPECT_TRUE(answerer.box().text.contains(u":/styles/no-such-sheet.qss"_s));
}

class DarkWindow : public MainFormFixture
{
protected:
    void SetUp() override
    {
        // The dark look is applied before the base SetUp, so the main form is built under it.
        // TearDown runs in reverse: the form goes first, then the look is restored.
        restore = std::make_unique<LookRestorer>();
        ASSERT_TRUE(applyDarkStyle(*qApp).applied);
        MainFormFixture::SetUp();
    }
    void TearDown() override
    {
        MainFormFixture::TearDown();
        restore.reset();
    }
    std::unique_ptr<LookRestorer> restore;
};

TEST_F(DarkWindow, EveryControlKeepsReadableText)
{
    const QList<QWidget *> controls{
        ui.Button93,  ui.Button3,  ui.Button4,   ui.Button1,      ui.Button2, ui.Label100,
        ui.UTime1,    ui.Label103, ui.UTime2,    ui.Label96,      ui.Edit45,  ui.CheckBox98,
        ui.CheckBox1, ui.Label1,   ui.SpinEdit1, ui.FileListBox1, ui.Panel47};
    for (QWidget *control : controls) {
        // Polishing applies the style sheet to the control's palette before it is read.
        control->ensurePolished();
        const QPalette palette = control->palette();
        QColor background = palette.color(control->backgroundRole());
        // A fully transparent background shows its surroundings, so Panel85's background is used
        // as the backdrop instead.
        if (background.alpha() == 0)
            background = ui.Panel85->palette().color(ui.Panel85->backgroundRole());
        const double ratio = contrast(palette.color(control->foregroundRole()), background);
        EXPECT_GE(ratio, 4.5) << control->objectName().toStdString();
    }
    // A disabled button only has to meet a ratio of 2.0, not the 4.5 required of enabled text.
    ui.Button3->setEnabled(false);
    const QPalette disabled = ui.Button3->palette();
    EXPECT_GE(contrast(disabled.color(QPalette::Disabled, QPalette::ButtonText),
                       disabled.color(QPalette::Disabled, QPalette::Button)),
              2.0);
}

TEST_F(DarkWindow, ChartKeepsItsLightColours)
{
    ui.Chart8->replotNow();
    const QImage chart = ui.Chart8->grab().toImage();
    ASSERT_FALSE(chart.isNull());
    // The plotting area, inside the chart's own panel.
    const QRect area = ui.Chart8->plotArea();
    ASSERT_GT(area.width(), 80);
    double sum = 0;
    int samples = 0;
    // Samples start an eighth in and step by an eighth of each side. For a width of 160, x runs
    // over left+20, left+40, ..., left+140: seven columns.
    for (int y = area.top() + area.height() / 8; y < area.bottom(); y += area.height() / 8) {
        for (int x = area.left() + area.width() / 8; x < area.right(); x += area.width() / 8) {
            sum += luminance(chart.pixelColor(x, y));
            ++samples;
        }
    }
    // An average luminance above 0.8 means the plot area kept light colours under the dark sheet.
    EXPECT_GT(sum / samples, 0.8);
    const QImage bar = ui.Panel85->grab().toImage();
    // A point 5 pixels from the bar's right edge at mid-height must stay dark, showing the dark
    // look still holds around the chart.
    EXPECT_LT(luminance(bar.pixelColor(bar.width() - 5, bar.height() / 2)), 0.1);
}

} // namespace
} // namespace velmorant::testing

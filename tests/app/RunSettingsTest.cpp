// The run settings a chart run reads, as the form fills them from its controls.
#include "AppTestSupport.h"
#include "app/widgets/FileListBox.h"
#include "app/widgets/SpinEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

class RunSettingsTest : public MainFormFixture
{
};

// The defaults as laid out: 09:00 to 15:00, no codes, a limit of 5, both check boxes on and no
// file selected.
TEST_F(RunSettingsTest, StartWithTheControlsAsLaidOut)
{
    const RunSettings settings = form->runSettings();
    EXPECT_EQ(settings.window.from, QTime(9, 0, 0));
    EXPECT_EQ(settings.window.to, QTime(15, 0, 0));
    EXPECT_EQ(settings.codes, QString());
    EXPECT_EQ(settings.stockLimit, 5);
    EXPECT_TRUE(settings.captureAfterStock);
    EXPECT_TRUE(settings.pauseBetweenStocks);
    EXPECT_FALSE(settings.selectedName.has_value());
}

TEST_F(RunSettingsTest, FollowTheControlsAsTheUserChangesThem)
{
    ui.UTime1->setTime(QTime(10, 30, 5));
    ui.UTime2->setTime(QTime(11, 0, 0));
    ui.Edit45->setText(u"005930 000660"_s);
    ui.SpinEdit1->setValue(-2);
    ui.CheckBox98->setChecked(false);
    ui.CheckBox1->setChecked(false);
    // The expected name at row 1 is b.log, not the second name added, so the list does not keep
    // the order its items were added in.
    ui.FileListBox1->addItems({u"b.log"_s, u"a.log"_s});
    ui.FileListBox1->setCurrentRow(1);

    const RunSettings settings = form->runSettings();
    EXPECT_EQ(settings.window.from, QTime(10, 30, 5));
    EXPECT_EQ(settings.window.to, QTime(11, 0, 0));
    EXPECT_EQ(settings.codes, u"005930 000660"_s);
    // The spin box value -2 reaches the settings unchanged.
    EXPECT_EQ(settings.stockLimit, -2);
    EXPECT_FALSE(settings.captureAfterStock);
    EXPECT_FALSE(settings.pauseBetweenStocks);
    ASSERT_TRUE(settings.selectedName.has_value());
    EXPECT_EQ(settings.selectedName->shown, u"b.log"_s);
    // A selected name carries both its shown text and its raw bytes; for a plain ASCII name the
    // two match.
    EXPECT_EQ(settings.selectedName->raw, QByteArray("b.log"));

    // Clearing the selection leaves no selected name, even though the list still holds items.
    ui.FileListBox1->clearSelection();
    EXPECT_FALSE(form->runSettings().selectedName.has_value());
}

} // namespace
} // namespace velmorant::testing

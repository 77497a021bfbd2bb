// Where the pictures between stocks go, whatever name the log server gives the day log: one
// folder per run under the day log's.
#include "app/shell/StockPictures.h"

#include "QtPrinting.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

// The run start shared by every test; RunFolder is the run folder name expected from it, with the
// date first and the time's colons turned into dots, so 09:30:05 becomes "09.30.05".
const QDateTime RunStart(QDate(2026, 12, 11), QTime(9, 30, 5));
const QString RunFolder = u"2026-12-11 09.30.05"_s;

// One parameter row: name becomes the gtest case name, dayLog is the name the log server gave, and
// folder is the single folder name expected directly beneath the root.
struct NameCase
{
    const char *name;
    QString dayLog;
    QString folder; // under the root
};

class PictureFolder : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(PictureFolder, StaysOneFolderBelowTheRootThenOneForTheRun)
{
    const StockPictures pictures(u"/root"_s, GetParam().dayLog, RunStart);
    // Expected folder is the root, then the day log's folder, then the run's; the "parent" row
    // gives "/root/__/2026-12-11 09.30.05".
    const QString folder = u"/root/"_s + GetParam().folder + u'/' + RunFolder;
    EXPECT_EQ(pictures.folder(), folder);
    // The picture number is padded to three digits, so 7 becomes "007", followed by a dash, the
    // stock code and ".png".
    EXPECT_EQ(pictures.pathFor(7, u"005930"), folder + u"/007-005930.png"_s);
}

// Spaces and Korean letters pass through unchanged. A name made only of dots has each dot
// replaced, so ".." gives "__". Slashes, backslashes, colons and control characters each become
// "_" while other dots stay, so "../a\\b:c" gives ".._a_b_c".
INSTANTIATE_TEST_SUITE_P(Names, PictureFolder,
                         ::testing::Values(NameCase{"plain", u"20261211.log"_s, u"20261211.log"_s},
                                           NameCase{"korean", u"일지 1.log"_s, u"일지 1.log"_s},
                                           NameCase{"parent", u".."_s, u"__"_s},
                                           NameCase{"dot", u"."_s, u"_"_s},
                                           NameCase{"separators", u"../a\\b:c"_s, u".._a_b_c"_s},
                                           NameCase{"control", u"a\tb"_s, u"a_b"_s}),
                         [](const ::testing::TestParamInfo<NameCase> &info) {
                             return info.param.name;
                         });

TEST(StockPictures, WritesAPngOfThePictureAndCreatesTheFolder)
{
    QTemporaryDir root;
    const StockPictures pictures(root.path(), u"day.log"_s, RunStart);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);

    // std::nullopt means the save succeeded; the day-log and run folders do not exist yet under
    // the new temporary root.
    EXPECT_EQ(pictures.save(12, u"000660", picture), std::nullopt);

    const QImage written(root.filePath(u"day.log/"_s + RunFolder + u"/012-000660.png"_s));
    EXPECT_EQ(written.size(), QSize(40, 30));
    EXPECT_EQ(written.pixelColor(5, 5), QColor(Qt::red));
}

TEST(StockPictures, ARunStartedInTheSameSecondAsAnEarlierOneGetsAFolderOfItsOwn)
{
    QTemporaryDir root;
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const StockPictures first(root.path(), u"day.log"_s, RunStart);
    ASSERT_EQ(first.save(0, u"005930", picture), std::nullopt);

    // second repeats first's day log and start second after first's folder already exists, so it
    // takes a " (2)" suffix; third starts a second later and gets its own plain name.
    const StockPictures second(root.path(), u"day.log"_s, RunStart);
    const StockPictures third(root.path(), u"day.log"_s, RunStart.addSecs(1));

    EXPECT_EQ(second.folder(), first.folder() + u" (2)"_s);
    EXPECT_EQ(third.folder(), root.filePath(u"day.log/2026-12-11 09.30.06"_s));
}

} // namespace
} // namespace velmorant::testing

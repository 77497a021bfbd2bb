// Where the pictures between stocks go, whatever name the log server gives the day log.
#include "app/StockPictures.h"

#include "QtPrinting.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

struct NameCase
{
    const char *name;
    QString dayLog;
    QString folder; // under the root
};

class PictureFolder : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(PictureFolder, StaysOneFolderBelowTheRoot)
{
    const StockPictures pictures(u"/root"_s, GetParam().dayLog);
    EXPECT_EQ(pictures.folder(), u"/root/"_s + GetParam().folder);
    EXPECT_EQ(pictures.pathFor(7, u"005930"),
              u"/root/"_s + GetParam().folder + u"/007-005930.png"_s);
}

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
    const StockPictures pictures(root.path(), u"day.log"_s);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);

    EXPECT_EQ(pictures.save(12, u"000660", picture), std::nullopt);

    const QImage written(root.filePath(u"day.log/012-000660.png"_s));
    EXPECT_EQ(written.size(), QSize(40, 30));
    EXPECT_EQ(written.pixelColor(5, 5), QColor(Qt::red));
}

} // namespace
} // namespace velmorant::testing

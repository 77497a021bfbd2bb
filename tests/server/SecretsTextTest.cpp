// Texts from the server as messages show them: no form of a secret, at most 300 characters,
// no control characters.
#include "QtPrinting.h"
#include "server/Secrets.h"

#include <gtest/gtest.h>

using namespace velmorant;
using namespace Qt::StringLiterals;

namespace {

// One row: the raw bytes a server sent, the single secret added to Secrets, and the exact text
// shownServerText should return.
struct ShownCase
{
    const char *label;
    QByteArray raw;
    QString secret;
    QString expected;
};

void PrintTo(const ShownCase &c, std::ostream *out)
{
    *out << c.label;
}

class ShownServerTextTest : public ::testing::TestWithParam<ShownCase>
{
};

// A fresh Secrets per row, so no secret from an earlier row can hide text in this one.
TEST_P(ShownServerTextTest, HidesEveryFormOfTheSecret)
{
    const ShownCase &c = GetParam();
    Secrets secrets;
    secrets.add(c.secret);
    EXPECT_EQ(shownServerText(c.raw, secrets), c.expected);
}

// Each expected text drops the trailing CR LF. The control row turns the tab and the byte 0x01
// into spaces. The cut row shows 300 characters kept: "530 " and 296 of the 400 x's. The last row
// masks the secret also where it starts a longer word, leaving "-long" behind.
INSTANTIATE_TEST_SUITE_P(
    Forms, ShownServerTextTest,
    ::testing::Values(ShownCase{"korean_utf8", "530 no \xEB\xB9\x84\xEB\xB0\x80 here\r\n",
                                u"비밀"_s, u"530 no ****** here"_s},
                      ShownCase{"latin1_echo_of_a_utf8_secret", "530 bad p\xE4sswort.\r\n",
                                u"pässwort"_s, u"530 bad ******."_s},
                      ShownCase{"other_letter_case_beyond_ascii", "530 bad P\xC3\x84SSWORT.\r\n",
                                u"pässwort"_s, u"530 bad ******."_s},
                      ShownCase{"control_characters_blanked",
                                "530 a\tb\x01"
                                "c\r\n",
                                u"zz"_s, u"530 a b c"_s},
                      ShownCase{"cut_to_300_characters", "530 " + QByteArray(400, 'x'), u"zz"_s,
                                u"530 "_s + QString(296, u'x')},
                      ShownCase{"secret_inside_a_longer_one_too", "530 abc-pw abc-pw-long\r\n",
                                u"abc-pw"_s, u"530 ****** ******-long"_s}),
    [](const ::testing::TestParamInfo<ShownCase> &info) { return info.param.label; });

// With both "pw" and "pw-longer" added, the longer is masked as one piece instead of leaving
// "-longer" after the mask of "pw". The byte overload and the QString overload are both checked,
// the latter against an upper-case echo.
TEST(SecretsTest, TheLongerOfTwoSecretsIsHiddenWhole)
{
    Secrets secrets;
    secrets.add(u"pw"_s);
    secrets.add(u"pw-longer"_s);
    EXPECT_EQ(secrets.redacted(QByteArrayView("x pw-longer y")), QByteArray("x ****** y"));
    EXPECT_EQ(secrets.redacted(u"x PW-LONGER y"_s), u"x ****** y"_s);
}

} // namespace

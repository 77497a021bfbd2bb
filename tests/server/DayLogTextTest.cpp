/*
 * Checks DayLogText::fromBytes on raw byte arrays, with no transfer involved. It covers how lines
 * are cut at CR LF, LF and CR in any mix, and how the encoding is picked: from a byte order mark,
 * or between UTF-8 and CP949 when there is none. It also covers what comes out for empty input, a
 * mark alone and undecodable bytes. Each test moves its bytes into fromBytes and reads the result
 * back through lineCount and line(i), which linesOf gathers into a QStringList for comparison. One
 * test checks that fromBytes takes over the caller's buffer.
 */
#include "server/DayLogText.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace velmorant;
using namespace Qt::StringLiterals;

namespace {

QStringList linesOf(const DayLogText &log)
{
    QStringList lines;
    for (qsizetype i = 0; i < log.lineCount(); ++i)
        lines << log.line(i).toString();
    return lines;
}

// Writes each UTF-16 code unit as two bytes by hand, low byte first when littleEndian, with no
// byte order mark; callers prepend the mark themselves. For example, U+0D0A becomes 0A 0D
// little-endian and 0D 0A big-endian.
QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const char lo = char(u & 0xFF), hi = char(u >> 8);
        out.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return out;
}

struct LineEndCase
{
    const char *name;
    QByteArray bytes;
    QStringList lines;
};

class LineEnds : public ::testing::TestWithParam<LineEndCase>
{
};

TEST_P(LineEnds, CutsAtEveryKindOfLineEnd)
{
    QByteArray bytes = GetParam().bytes;
    EXPECT_EQ(linesOf(DayLogText::fromBytes(std::move(bytes))), GetParam().lines);
}

// CR LF counts as one line end only in that order: "cr_cr_lf" is a CR followed by a CR LF, and
// "lf_cr" is two ends, each giving an empty line between. A lone "\n" gives one empty line, but a
// final line end after text adds no empty line, as "crlf", "lf" and "cr" show.
INSTANTIATE_TEST_SUITE_P(
    DayLogText, LineEnds,
    ::testing::Values(
        LineEndCase{"empty", QByteArray(), {}}, LineEndCase{"no_end", "a"_ba, {u"a"_s}},
        LineEndCase{"crlf", "a\r\nb\r\n"_ba, {u"a"_s, u"b"_s}},
        LineEndCase{"lf", "a\nb\n"_ba, {u"a"_s, u"b"_s}},
        LineEndCase{"cr", "a\rb\r"_ba, {u"a"_s, u"b"_s}},
        LineEndCase{"mixed", "a\r\nb\nc\rd"_ba, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
        LineEndCase{"lone_end", "\n"_ba, {QString()}},
        LineEndCase{"cr_cr_lf", "a\r\r\nb"_ba, {u"a"_s, QString(), u"b"_s}},
        LineEndCase{"lf_cr", "a\n\rb"_ba, {u"a"_s, QString(), u"b"_s}},
        LineEndCase{"blank_lines_kept", "a\n\n\nb"_ba, {u"a"_s, QString(), QString(), u"b"_s}}),
    [](const auto &info) { return std::string(info.param.name); });

const QString KoreanLine = u"[09:15:30.120] 005930 현재가:985 종목 똠방각하"_s;

TEST(DayLogText, Utf8ByteOrderMarkIsDropped)
{
    QByteArray bytes = "\xEF\xBB\xBF"_ba + KoreanLine.toUtf8() + "\r\nx"_ba;
    const DayLogText log = DayLogText::fromBytes(std::move(bytes));
    EXPECT_EQ(log.encoding(), DayLogEncoding::Utf8Bom);
    EXPECT_EQ(linesOf(log), (QStringList{KoreanLine, u"x"_s}));
}

TEST(DayLogText, Utf16WithLineEndBytesInsideCharacters)
{
    // U+0D0A and U+0A0D carry the bytes 0x0A and 0x0D; only whole CR/LF units end lines.
    const QString first = u"ഊ੍ 현재가:1"_s;
    const QString text = first + u"\r\n"_s + KoreanLine + u"\n"_s;
    for (bool littleEndian : {true, false}) {
        QByteArray bytes =
            (littleEndian ? "\xFF\xFE"_ba : "\xFE\xFF"_ba) + utf16(text, littleEndian);
        const DayLogText log = DayLogText::fromBytes(std::move(bytes));
        EXPECT_EQ(log.encoding(),
                  littleEndian ? DayLogEncoding::Utf16LeBom : DayLogEncoding::Utf16BeBom);
        EXPECT_EQ(linesOf(log), (QStringList{first, KoreanLine}));
    }
}

TEST(DayLogText, ByteOrderMarkAloneGivesNoLines)
{
    // Each mark is tried alone. lineCount must be 0, not the single empty line that a lone "\n"
    // gives.
    for (QByteArray bom : {"\xEF\xBB\xBF"_ba, "\xFF\xFE"_ba, "\xFE\xFF"_ba}) {
        EXPECT_EQ(DayLogText::fromBytes(std::move(bom)).lineCount(), 0);
    }
}

TEST(DayLogText, Cp949WithoutByteOrderMark)
{
    // "똠" (0x8C 0x63) exists only in CP949, not in plain EUC-KR.
    QByteArray bytes = "[09:15:30.120] 005930 \xC7\xF6\xC0\xE7\xB0\xA1:985 \x8C\x63\r\n"_ba;
    const DayLogText log = DayLogText::fromBytes(std::move(bytes));
    EXPECT_EQ(log.encoding(), DayLogEncoding::Cp949);
    EXPECT_EQ(linesOf(log), QStringList{u"[09:15:30.120] 005930 현재가:985 똠"_s});
}

TEST(DayLogText, ValidUtf8WithoutByteOrderMarkIsUtf8)
{
    // No mark and no line end: bytes that are valid UTF-8 must be taken as Utf8, not CP949, and
    // come back as one line.
    QByteArray bytes = KoreanLine.toUtf8();
    const DayLogText log = DayLogText::fromBytes(std::move(bytes));
    EXPECT_EQ(log.encoding(), DayLogEncoding::Utf8);
    EXPECT_EQ(linesOf(log), QStringList{KoreanLine});
}

TEST(DayLogText, UndecodableCp949BytesBecomeReplacementCharacters)
{
    // 0xFF is no CP949 lead byte; a lead byte cut off by the end of the file is incomplete.
    QByteArray bytes = "a\xFF"
                       "b\r\n\xC7\xF6 c\xB0"_ba;
    const DayLogText log = DayLogText::fromBytes(std::move(bytes));
    EXPECT_EQ(log.encoding(), DayLogEncoding::Cp949);
    EXPECT_EQ(linesOf(log), (QStringList{u"a\uFFFDb"_s, u"현 c\uFFFD"_s}));
}

TEST(DayLogText, TakesOverTheBytes)
{
    QByteArray bytes = "a\nb"_ba;
    const DayLogText log = DayLogText::fromBytes(std::move(bytes));
    EXPECT_TRUE(bytes.isEmpty()); // the caller's buffer is released, not copied
    EXPECT_EQ(log.lineCount(), 2);
}

} // namespace

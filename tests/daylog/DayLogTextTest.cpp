#include "daylog/DayLogText.h"

#include "platform/Cp949Encoder.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace velmorant;
using namespace Qt::StringLiterals;

namespace {

// The log's lines, checking on the way that decoding a line into memory of one's own (as
// a thread reading ahead does) gives the same text and stays within the room it asks for.
QStringList linesOf(const DayLogText &log)
{
    QStringList lines;
    std::vector<char16_t> own;
    for (qsizetype i = 0; i < log.lineCount(); ++i) {
        lines << log.line(i).toString();
        const std::size_t room = log.lineRoom(i);
        own.assign(room + 1, u'#');
        const char16_t *end = log.decodeLineInto(i, own.data());
        EXPECT_LE(end, own.data() + room) << i;
        EXPECT_EQ(QStringView(own.data(), end), lines.back()) << i;
        EXPECT_EQ(own[room], u'#') << i << ": written past the room asked for";
    }
    return lines;
}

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

TEST(DayLogText, TellsWhetherTheLastLineHasItsEnd)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool ended;
    };
    const Case cases[] = {
        {"empty", QByteArray(), true},
        {"lf", "a\nb\n"_ba, true},
        {"cr", "a\r"_ba, true},
        {"cut_in_the_line", "a\nb"_ba, false},
        {"cut_in_a_cp949_character", "a\n\xB0"_ba, false},
        {"utf16_ended", "\xFF\xFE"_ba + utf16(u"a\n"_s, true), true},
        // U+0D0A holds the byte of an LF but ends no line.
        {"utf16_cut", "\xFF\xFE"_ba + utf16(u"a\nഊ"_s, true), false},
    };
    for (const Case &c : cases) {
        QByteArray bytes = c.bytes;
        EXPECT_EQ(DayLogText::fromBytes(std::move(bytes)).lastLineEnded(), c.ended) << c.name;
    }
}

TEST(DayLogText, ByteOrderMarkAloneGivesNoLines)
{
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

TEST(DayLogText, SecondByteOrderMarkAfterTheFirstIsDroppedToo)
{
    // The whole-text UTF-8 decoder drops a byte-order mark at the start of what it is
    // given, so a log that starts with two loses both.
    QByteArray bytes = "\xEF\xBB\xBF\xEF\xBB\xBF" + KoreanLine.toUtf8() + "\n\xEF\xBB\xBFx"_ba;
    const DayLogText log = DayLogText::fromBytes(std::move(bytes));
    EXPECT_EQ(linesOf(log), (QStringList{KoreanLine, u"\uFEFFx"_s}));
}

TEST(DayLogText, LineHeadIsTheStartOfTheLine)
{
    const QString longLine = KoreanLine + KoreanLine + KoreanLine + u" 𝄞 끝"_s;
    for (const bool cp949 : {false, true}) {
        QByteArray bytes =
            cp949 ? QByteArray("\xC7\xF6\xC0\xE7 "_ba + QByteArray(200, 'x') + "\r\n\xB0\xA1"_ba)
                  : QByteArray(longLine.toUtf8() + "\r\n" + KoreanLine.toUtf8());
        const DayLogText log = DayLogText::fromBytes(std::move(bytes));
        for (qsizetype index = 0; index < log.lineCount(); ++index) {
            const QString whole = log.line(index).toString();
            for (const qsizetype units : {0, 1, 5, 16, 64, 1000}) {
                const QString head = log.lineHead(index, units).toString();
                EXPECT_TRUE(whole.startsWith(head)) << index << " " << units;
                EXPECT_GE(head.size(), std::min(units, whole.size())) << index << " " << units;
            }
        }
    }
}

// A large log is checked and cut in pieces: a character, a CR LF or an invalid byte that
// falls on any place around a piece's end gives the same lines and the same encoding as
// decoding the whole text would.
TEST(DayLogText, LargeLogsReadTheSameAcrossEveryPieceBoundary)
{
    constexpr qsizetype Piece = 128 * 1024;
    const QByteArray korean = KoreanLine.toUtf8();
    for (qsizetype shift = 0; shift < 8; ++shift) {
        for (const QByteArray &end : {"\r\n"_ba, "\n"_ba, "\r"_ba}) {
            // Filler up to a little before the piece's end, then lines across it.
            QByteArray bytes(Piece - 4 + shift, 'a');
            bytes += end;
            for (int i = 0; i < 200; ++i)
                bytes += korean + end;
            bytes += korean; // a last line without an end
            for (const bool broken : {false, true}) {
                QByteArray text = bytes;
                if (broken)
                    text[Piece + 700 + shift] = char(0xFF); // past the first piece
                const QString decoded = broken ? decodeCp949(text) : QString::fromUtf8(text);
                const QStringList expected = decoded.split(QRegularExpression(u"\r\n|\n|\r"_s));
                const DayLogText log = DayLogText::fromBytes(QByteArray(text));
                EXPECT_EQ(log.encoding(), broken ? DayLogEncoding::Cp949 : DayLogEncoding::Utf8);
                ASSERT_EQ(linesOf(log), expected) << shift << " " << end.toHex().constData();
            }
        }
    }
}

// A log of several megabytes is cut by two threads, each taking one half from a place
// after an ASCII byte near the middle. Whatever stands at the middle (a character, CR LF,
// an invalid byte on either side), the lines and the encoding are those of one pass.
struct MiddleCase
{
    const char *name;
    QByteArray middle;   // put at the exact middle of the text
    qsizetype invalidAt; // from the middle: where a byte invalid as UTF-8 goes, if any
};

class HalvedLog : public ::testing::TestWithParam<MiddleCase>
{
};

// The lines of `text` as one pass cuts them: the bytes between line ends.
std::vector<QByteArray> bytesOfLines(const QByteArray &text)
{
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            qsizetype end = i;
            if (text[i] == '\n' && end > start && text[end - 1] == '\r')
                --end;
            lines.push_back(text.mid(start, end - start));
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.push_back(text.mid(start));
    return lines;
}

TEST_P(HalvedLog, ReadsAsOnePassWouldAroundTheMiddle)
{
    const MiddleCase &param = GetParam();
    const QByteArray line = KoreanLine.toUtf8() + "\n";
    QByteArray text;
    while (text.size() < 9 * 1024 * 1024)
        text += line;
    text += "끝"_ba; // a last line without an end
    const qsizetype middle = text.size() / 2;
    text.replace(middle, param.middle.size(), param.middle);
    if (param.invalidAt != 0)
        text[middle + param.invalidAt] = char(0xFF);

    const DayLogText log = DayLogText::fromBytes(QByteArray(text));
    const bool valid = param.invalidAt == 0;
    EXPECT_EQ(log.encoding(), valid ? DayLogEncoding::Utf8 : DayLogEncoding::Cp949);
    const std::vector<QByteArray> expected = bytesOfLines(text);
    ASSERT_EQ(log.lineCount(), static_cast<qsizetype>(expected.size()));
    const auto decode = [valid](const QByteArray &bytes) {
        return valid ? QString::fromUtf8(bytes) : decodeCp949(bytes);
    };
    const QByteArray usual = KoreanLine.toUtf8();
    const QString usualText = decode(usual);
    for (qsizetype i = 0; i < log.lineCount(); ++i) {
        const QByteArray &bytes = expected[static_cast<std::size_t>(i)];
        ASSERT_EQ(log.line(i), bytes == usual ? usualText : decode(bytes)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(DayLogText, HalvedLog,
                         ::testing::Values(MiddleCase{"korean_run",
                                                      "가나다라마바사아자차카타파하"_ba, 0},
                                           MiddleCase{"cr_lf", "\r\n"_ba, 0},
                                           MiddleCase{"cr_then_lf_after", "x\r\nx"_ba, 0},
                                           MiddleCase{"lone_cr", "x\rx"_ba, 0},
                                           MiddleCase{"invalid_after", "가나다"_ba, 40},
                                           MiddleCase{"invalid_before", "가나다"_ba, -40},
                                           MiddleCase{"invalid_inside", "가나다"_ba, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DayLogText, EveryShapeOfShortLinesIsCounted)
{
    // Many short lines: one entry each, whatever their line ends.
    QByteArray crlf;
    for (int i = 0; i < 100000; ++i)
        crlf += "\r\n";
    EXPECT_EQ(DayLogText::fromBytes(std::move(crlf)).lineCount(), 100000);
    // "x" LF, "" CR, "" CR LF, "" CR, then "yx" LF ... and a last "y" without an end.
    QByteArray mixed = QByteArray("x\n\r\r\n\ry").repeated(1000);
    const DayLogText log = DayLogText::fromBytes(std::move(mixed));
    ASSERT_EQ(log.lineCount(), 4001);
    EXPECT_EQ(log.line(0).toString(), u"x"_s);
    EXPECT_EQ(log.line(1).toString(), QString());
    EXPECT_EQ(log.line(2).toString(), QString());
    EXPECT_EQ(log.line(3).toString(), QString());
    EXPECT_EQ(log.line(4).toString(), u"yx"_s);
    EXPECT_EQ(log.line(4000).toString(), u"y"_s);
}

} // namespace

namespace {

// The character encoded back to CP949 by the system (the direction the decoder does not use).
QByteArray encodeCp949(char16_t character)
{
    static Cp949Encoder encoder;
    const std::optional<std::string> bytes = encoder.encode(std::u16string_view(&character, 1));
    return bytes ? QByteArray::fromStdString(*bytes) : QByteArray();
}

TEST(Cp949Decoding, KnownCharacters)
{
    // 가, 똠 (CP949 only), the euro sign and ASCII.
    EXPECT_EQ(decodeCp949("\xB0\xA1\x8C\x63\xA2\xE6 A"_ba), u"가똠€ A"_s);
}

TEST(Cp949Decoding, EveryDecodedPairEncodesBackToItself)
{
    int decodedPairs = 0;
    for (int lead = 0x81; lead < 256; ++lead) {
        for (int trail = 0x41; trail < 256; ++trail) {
            const QByteArray pair = QByteArray(1, char(lead)) + char(trail);
            const QString text = decodeCp949(pair);
            if (text.size() != 1 || text[0] == u'\uFFFD')
                continue;
            ++decodedPairs;
            ASSERT_EQ(encodeCp949(text[0].unicode()), pair) << pair.toHex().toStdString();
        }
    }
    // CP949 holds 17,048 two-byte characters (8,822 of them Hangul syllables beyond EUC-KR).
    EXPECT_GT(decodedPairs, 17000);
}

TEST(Cp949Decoding, NoCharacterIsLostAfterAnInvalidSequence)
{
    // Whatever a lead byte is followed by, the ASCII after it survives.
    for (int lead = 0x80; lead < 256; ++lead) {
        for (int trail = 0; trail < 256; ++trail) {
            const QByteArray bytes = QByteArray(1, char(lead)) + char(trail) + " x";
            const QString text = decodeCp949(bytes);
            ASSERT_TRUE(text.endsWith(u" x"_s)) << bytes.toHex(' ').toStdString();
            ASSERT_FALSE(text.isEmpty());
        }
    }
}

} // namespace

// Day logs fetched from a real FTP server arrive as the same text lines whatever
// their encoding and line ends: the transfer keeps every byte.
#include "FtpTestServer.h"
#include "FtpTestSettings.h"
#include "QtPrinting.h"
#include "daylog/DayLogText.h"
#include "platform/Cp949Encoder.h"
#include "server/FtpClient.h"

#include <QStringEncoder>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

using namespace velmorant;
using namespace velmorant::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Encodes text with QStringEncoder and prepends the byte order mark only when bom is true, so each
// case decides whether encoding detection can lean on a mark.
QByteArray encoded(QStringConverter::Encoding encoding, const QString &text, bool bom)
{
    QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom
                                         : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// Hands the QString's UTF-16 code units straight to Cp949Encoder as a u16string_view. When the
// encoder returns no bytes, the result is an empty array, which the ASSERT_FALSE in the test
// rejects instead of letting an empty case pass.
QByteArray toCp949(const QString &text)
{
    Cp949Encoder encoder;
    const std::optional<std::string> bytes = encoder.encode(
        std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), text.size()));
    return bytes ? QByteArray::fromStdString(*bytes) : QByteArray();
}

// U+0D0A is stored as the bytes 0A 0D in UTF-16LE and U+0A0D as 0D 0A: a text
// transfer or a byte-level line split would cut these characters apart.
const QString Tricky = u"시간:09:00:01 005930 \u0D0A \u0A0D 삼성"_s;
const QString Second = u"시간:09:00:02 000660 \u0A0A\u0D0A SK하이닉스"_s;

// One fetch scenario: the bytes put on the server, the lines the fetched log must yield, and the
// encoding DayLogText must detect; label also names the generated test.
struct FetchCase
{
    const char *label;
    QByteArray bytes;
    QStringList lines;
    DayLogEncoding encoding;
};

// Lets gtest print a failing parameter by its label instead of dumping its raw bytes.
void PrintTo(const FetchCase &c, std::ostream *out)
{
    *out << c.label;
}

class DayLogFetchTest : public ::testing::TestWithParam<FetchCase>
{
protected:
    // gtest builds a new fixture for every test, so each case starts from its own server and the
    // file written by one case never shows in another.
    FtpTestServer server;
};

TEST_P(DayLogFetchTest, GivesTheSameLines)
{
    const FetchCase &c = GetParam();
    ASSERT_FALSE(c.bytes.isEmpty());
    server.writeLog(u"20240501.log"_s, c.bytes);

    // The bytes pass through a real FTP fetch before decoding, so any byte the transfer altered,
    // such as a CR LF rewrite of the 0A 0D inside UTF-16 characters, would show up as different
    // lines or a different encoding.
    const DayLogText log = DayLogText::fromBytes(
        fetchLogBytes(settingsFor(server), u"20240501.log"_s, {}, shortTimeouts()));

    QStringList lines;
    for (qsizetype i = 0; i < log.lineCount(); ++i)
        lines.append(log.line(i).toString());
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(log.encoding(), c.encoding);
}

const QStringList Abc{u"a"_s, u"b"_s, u"c"_s};

// Each instance is named by its label. The "cr" case and the UTF-16BE case end without a final
// line end, so the last line must still be returned. The CP949 case has no mark and must be told
// apart from UTF-8 by its bytes alone.
INSTANTIATE_TEST_SUITE_P(
    Logs, DayLogFetchTest,
    ::testing::Values(
        FetchCase{"crlf", "a\r\nb\r\nc\r\n", Abc, DayLogEncoding::Utf8},
        FetchCase{"lf", "a\nb\nc\n", Abc, DayLogEncoding::Utf8},
        FetchCase{"cr", "a\rb\rc", Abc, DayLogEncoding::Utf8},
        FetchCase{"utf16le_bom_with_0a_0d_inside_characters",
                  encoded(QStringConverter::Utf16LE, Tricky + u"\r\n"_s + Second + u"\r\n"_s, true),
                  {Tricky, Second},
                  DayLogEncoding::Utf16LeBom},
        FetchCase{"utf16be_bom",
                  encoded(QStringConverter::Utf16BE, Tricky + u"\n"_s + Second, true),
                  {Tricky, Second},
                  DayLogEncoding::Utf16BeBom},
        FetchCase{"utf8_bom",
                  encoded(QStringConverter::Utf8, Second + u"\r\n"_s, true),
                  {Second},
                  DayLogEncoding::Utf8Bom},
        FetchCase{"cp949_without_bom",
                  toCp949(u"시간:09:00:01 삼성전자 현재가:70,000\r\n시간:09:00:02 카카오\r\n"_s),
                  {u"시간:09:00:01 삼성전자 현재가:70,000"_s, u"시간:09:00:02 카카오"_s},
                  DayLogEncoding::Cp949}),
    [](const ::testing::TestParamInfo<FetchCase> &info) { return info.param.label; });

} // namespace

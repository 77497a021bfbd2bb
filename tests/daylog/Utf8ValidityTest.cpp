// The UTF-8 check that chooses between UTF-8 and CP949 must judge every text exactly as
// Qt's own check does: the same bytes decoded two ways would give other lines.
#include "daylog/Utf8Validity.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace velmorant;

namespace {

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int v : values)
        bytes.append(char(v));
    return bytes;
}

// The sequence at every position around the 16- and 64-byte blocks the check reads, with
// ASCII or a valid Korean character before and after it, and at the very end.
void expectSameAsQt(const QByteArray &sequence)
{
    const QByteArray korean = QByteArray("\xEC\x8B\x9C"); // 시
    for (const QByteArray &filler : {QByteArray("a"), korean}) {
        for (int before = 0; before < 70; ++before) {
            QByteArray text;
            while (text.size() < before)
                text += filler;
            text.truncate(before);
            if (filler == korean)
                text = text.left(before / 3 * 3);
            text += sequence;
            for (const QByteArray &tail : {QByteArray(), QByteArray("tail of the line\n")}) {
                const QByteArray whole = QByteArray(text).append(tail);
                ASSERT_EQ(IsValidUtf8(whole), QByteArrayView(whole).isValidUtf8())
                    << whole.toHex(' ').toStdString();
            }
        }
    }
}

TEST(Utf8Validity, JudgesEdgeSequencesAsQtDoes)
{
    const std::initializer_list<int> cases[] = {
        {0x7F},
        {0x80},                   // continuation without a lead
        {0xC0, 0x80},             // overlong two-byte
        {0xC1, 0xBF},             // overlong two-byte
        {0xC2, 0x80},             // smallest two-byte
        {0xDF, 0xBF},             // largest two-byte
        {0xC2},                   // cut short
        {0xE0, 0x80, 0x80},       // overlong three-byte
        {0xE0, 0x9F, 0xBF},       // overlong three-byte
        {0xE0, 0xA0, 0x80},       // smallest three-byte
        {0xED, 0x9F, 0xBF},       // last before the surrogates
        {0xED, 0xA0, 0x80},       // a surrogate
        {0xED, 0xBF, 0xBF},       // a surrogate
        {0xEE, 0x80, 0x80},       // first after the surrogates
        {0xEF, 0xBF, 0xBF},       // U+FFFF
        {0xEF, 0xBB, 0xBF},       // a byte-order mark inside the text
        {0xEC, 0x8B},             // cut short
        {0xEC, 0x8B, 0x9C, 0x9C}, // one continuation too many
        {0xF0, 0x8F, 0xBF, 0xBF}, // overlong four-byte
        {0xF0, 0x90, 0x80, 0x80}, // smallest four-byte
        {0xF4, 0x8F, 0xBF, 0xBF}, // U+10FFFF
        {0xF4, 0x90, 0x80, 0x80}, // beyond U+10FFFF
        {0xF5, 0x80, 0x80, 0x80},
        {0xF8, 0x88, 0x80, 0x80, 0x80},
        {0xFE},
        {0xFF},
        {0xF0, 0x9F, 0x98},       // cut short
        {0xB0, 0xA1},             // CP949 for 가
        {0xC7, 0xD1, 0xB1, 0xDB}, // CP949 for 한글
    };
    for (const auto &sequence : cases)
        expectSameAsQt(bytesOf(sequence));
}

TEST(Utf8Validity, JudgesEveryTwoAndThreeByteSequenceAsQtDoes)
{
    // Every pair, and every triple from a lead byte, at a place that crosses a block.
    QByteArray text(40, 'a');
    for (int first = 0x80; first < 0x100; ++first) {
        for (int second = 0; second < 0x100; ++second) {
            for (const int third : {0x00, 0x41, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF}) {
                const QByteArray sequence = bytesOf({first, second, third});
                for (const int at : {13, 14, 15, 31}) {
                    QByteArray whole = text;
                    whole.replace(at, 3, sequence);
                    ASSERT_EQ(IsValidUtf8(whole), QByteArrayView(whole).isValidUtf8())
                        << whole.toHex(' ').toStdString();
                    const QByteArray atEnd = text.left(at).append(sequence.left(2));
                    ASSERT_EQ(IsValidUtf8(atEnd), QByteArrayView(atEnd).isValidUtf8())
                        << atEnd.toHex(' ').toStdString();
                }
            }
        }
    }
}

TEST(Utf8Validity, JudgesRandomTextsAsQtDoes)
{
    QRandomGenerator random(2024);
    const QByteArray pieces[] = {"a",
                                 " ",
                                 "\n",
                                 "\xEC\x8B\x9C",
                                 "\xEA\xB0\x80",
                                 "\xC3\xA9",
                                 "\xF0\x9F\x98\x80",
                                 "\xB0\xA1",
                                 "\x80",
                                 "\xED\xA0",
                                 "\xF4\x90"};
    for (int round = 0; round < 20000; ++round) {
        QByteArray text;
        const int count = random.bounded(60);
        // Mostly valid pieces, now and then a broken one, or a random byte.
        for (int i = 0; i < count; ++i) {
            const int pick = random.bounded(100);
            if (pick < 85)
                text += pieces[random.bounded(7)];
            else if (pick < 95)
                text += pieces[7 + random.bounded(4)];
            else
                text += char(random.bounded(256));
        }
        ASSERT_EQ(IsValidUtf8(text), QByteArrayView(text).isValidUtf8())
            << text.toHex(' ').toStdString();
    }
}

TEST(Utf8Validity, JudgesALongValidTextWithOneBrokenByteAnywhere)
{
    QByteArray text;
    while (text.size() < 300)
        text += "[09:00:00.870] 974605 \xEC\x8B\x9C\xEA\xB0\x84:090000 ";
    ASSERT_TRUE(IsValidUtf8(text));
    for (qsizetype at = 0; at < text.size(); ++at) {
        for (const char broken : {char(0x80), char(0xC0), char(0xFF), 'a'}) {
            QByteArray changed = text;
            changed[at] = broken;
            ASSERT_EQ(IsValidUtf8(changed), QByteArrayView(changed).isValidUtf8()) << at;
        }
    }
    EXPECT_TRUE(IsValidUtf8(QByteArray()));
}

} // namespace

// The one-pass readers against the straight label-by-label rules: on generated logs, on
// the fuzzer's seed lines and on lines whose labels overlap, repeat, touch or run off
// the end, both must give the same values, the same title and the same error. So must
// the replay's reading of a scanned line, with its rank and symbol fields (or every field
// that depends on the line alone) read in their turn or read ahead and put in afterwards.
#include "ReaderTestLines.h"
#include "genlog/DayLogGenerator.h"
#include "logrecords/RecordErrors.h"
#include "logrecords/ScannedLine.h"
#include "logrecords/private/LabelScan.h"
#include "readers/PlainReaders.h"
#include "readers/StraightReaders.h"

#include <QFile>
#include <QStringList>
#include <array>
#include <cstring>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

struct Outcome
{
    LineValues values;
    QString title;
    QString error; // "range: reason", "conversion: reason" or empty
};

// Reads the line with `read` (the line, the title, the values, the format) into what
// the line before left.
template <typename Reader>
Outcome readWith(Reader read, QStringView line, const Outcome &before, const NumberFormat &format)
{
    Outcome outcome = before;
    outcome.error.clear();
    try {
        read(line, outcome.title, outcome.values, format);
    } catch (const RangeError &error) {
        outcome.error = u"range: "_s + error.reason();
    } catch (const ConversionError &error) {
        outcome.error = u"conversion: "_s + error.reason();
    }
    return outcome;
}

QString describe(const LineValues &v)
{
    QString text = v.hh + u'|' + v.mm + u'|' + v.ss + u'|' + v.logtime + u'|' +
                   QString::number(v.real_now) + u'|' + QString::number(v.m1) + u'/' +
                   QString::number(v.m2) + u'/' + QString::number(v.s1) + u'/' +
                   QString::number(v.s2) + u'|' + v.simboljang;
    for (const float f :
         {v.middlevalue, v.newBaesu, v.jnAng,  v.meRatio, v.Silmin,   v.sunMedo,    v.Ang8,
          v.proRatio,    v.tmpReal3, v.baehap, v.silhap,  v.HoSRatio, v.HoGetRatio, v.amtRatio,
          v.Ang5,        v.Ang3,     v.Ang1,   v.Ang6,    v.Ang9,     v.Ang2,       v.Ang10,
          v.Ang11,       v.Ang7,     v.ja1,    v.da1}) {
        quint32 bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        text += u'|' + QString::number(bits, 16);
    }
    return text;
}

// The ways of reading a line that must agree.
void readPlain(QStringView line, QString &title, LineValues &values, const NumberFormat &format)
{
    ReadValueFields(line, u"day.log", title, values, format);
    ReadRankAndSymbolFields(line, values, format);
}

void readStraight(QStringView line, QString &title, LineValues &values, const NumberFormat &format)
{
    straight::ReadValueFields(line, u"day.log", title, values, format);
    straight::ReadRankAndSymbolFields(line, values, format);
}

void readScanned(QStringView line, QString &title, LineValues &values, const NumberFormat &format)
{
    ReadLine(ScannedLine(line), u"day.log", title, values, format);
}

// The rank and symbol fields read on their own, as the replay reads them ahead, then put
// into the run's values.
void readScannedAhead(QStringView line, QString &title, LineValues &values,
                      const NumberFormat &format)
{
    ScannedLine scanned(line);
    scanned.readRankAndSymbolFields(format);
    ReadLine(scanned, u"day.log", title, values, format);
}

// Every field that depends on the line alone read on its own, as the replay reads them
// ahead, then put into the run's values around the title rules applied in the line's turn.
void readScannedFieldsAhead(QStringView line, QString &title, LineValues &values,
                            const NumberFormat &format)
{
    ScannedLine scanned(line);
    scanned.readFieldsAhead(format);
    ReadLine(scanned, u"day.log", title, values, format);
}

// Reads the lines in order with each way, carrying the values and the title from line
// to line as the replay does, and expects the same outcome after every line.
void expectSameReading(const QStringList &lines, const NumberFormat &format = {})
{
    struct Way
    {
        const char *name;
        void (*read)(QStringView, QString &, LineValues &, const NumberFormat &);
        Outcome outcome;
    };
    const Outcome start{{}, u"day.log"_s, {}};
    std::array<Way, 4> others{{{"straight", &readStraight, start},
                               {"scanned", &readScanned, start},
                               {"scanned, ranks read ahead", &readScannedAhead, start},
                               {"scanned, fields read ahead", &readScannedFieldsAhead, start}}};
    Outcome plain = start;
    for (const QString &line : lines) {
        plain = readWith(&readPlain, line, plain, format);
        for (Way &other : others) {
            other.outcome = readWith(other.read, line, other.outcome, format);
            ASSERT_EQ(plain.error, other.outcome.error) << other.name << ": " << line.toStdString();
            ASSERT_EQ(plain.title, other.outcome.title) << other.name << ": " << line.toStdString();
            ASSERT_EQ(describe(plain.values), describe(other.outcome.values))
                << other.name << ": " << line.toStdString();
        }
    }
}

TEST(OnePassReaders, ReadGeneratedLogsAsTheStraightRules)
{
    for (const quint64 seed : {1u, 2u, 3u}) {
        GeneratorOptions options;
        options.seed = seed;
        options.stocks = 30;
        options.lines = 3000;
        DayLogGenerator generator(options);
        QStringList lines;
        QString line;
        while (generator.nextLine(line))
            lines.append(line);
        expectSameReading(lines);
    }
}

TEST(OnePassReaders, ReadTheFuzzSeedLinesAsTheStraightRules)
{
    QFile seeds(QStringLiteral(VELMORANT_FUZZ_SEED_LINES));
    ASSERT_TRUE(seeds.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(seeds.readAll()).split(u'\n');
    ASSERT_GT(lines.size(), 3);
    for (const QString &line : lines) {
        expectSameReading({line});
        expectSameReading({line}, NumberFormat{u',', u':'});
    }
}

TEST(OnePassReaders, ReadAwkwardLabelsAsTheStraightRules)
{
    const QString full = testlines::kFullLine;
    const QStringList lines = {
        // Labels sharing first characters, prefixes of each other and of kind words.
        u"현재기호:현재가:12 현재가:5 실비1분: 2 실제비율: 3 호상비율: 1 호갯율: 2"_s,
        u"현재현재가:7 시간시간:101010 저항저항:5 배배수: 1 2 3"_s,
        // Repeated labels: the first one counts, even when it fails.
        u"시간:090000 시간:100000 현재가:1 현재가:x"_s,
        u"현재가:x 현재가:1"_s,
        // Labels cut off by the end of the line, and labels that end it.
        u"호상비율:"_s,
        u"호상비"_s,
        u" 프금액:"_s,
        u" 프금액: "_s,
        u"20봉기호:"_s,
        u"20봉기호: 썅 썅"_s,
        u"ja1:"_s,
        u"현재기호:"_s,
        u"시간:09"_s,
        // Blank-led labels without their blank, and with several.
        u"강도: 5 프금액: 3 순위:배합"_s,
        u"x  강도: 5   프금액: 3  순위:배합거래"_s,
        // Rank words at the window's edge and in later fields.
        u" 순위:"_s + QString(97, u'x') + u"배합"_s,
        u" 순위:"_s + QString(98, u'x') + u"배합"_s,
        u" 순위:- 현재기호:주상 20봉기호: 호율 저항 프금"_s,
        // Every symbol, repeated, upper case and beyond the ten characters.
        u" 현재기호:Sjd=탈킹국피처디긍 홋소"_s,
        u" 현재기호:산k손송솟작사북백실"_s,
        u" 현재기호:ss량량jj:킹"_s,
        // Markers and titles.
        u"a b c d e 누적카운트"_s,
        u"a b c d e f 초봉체결금 누적카운트"_s,
        u"초봉체결금 a"_s,
        full,
        full + u" "_s + full,
        QString(),
    };
    expectSameReading(lines);
    for (const QString &line : lines)
        expectSameReading({line});
}

} // namespace

// The scan looks at eight characters at a time and compares a label in one piece of eight:
// every label, with and without a false start of its own, at every place around those
// blocks and at the very end of the line, must be found where the plain search finds it.
TEST(OnePassReaders, FindEveryLabelWhereverItStands)
{
    const QStringList fillers = {u"x"_s, u"가"_s, u":"_s, u" "_s, u"1"_s};
    for (int label = 0; label < LineLabelCount; ++label) {
        const QString text = LabelText(LineLabel(label)).toString();
        for (const QString &filler : fillers) {
            for (int before = 0; before < 20; ++before) {
                for (int after = 0; after < 10; ++after) {
                    // A copy of the label cut short in front, so a first key can mislead.
                    const QString decoy = text.left(text.size() - 1);
                    const QString line = filler.repeated(before) + decoy + filler + text +
                                         filler.repeated(after) + text;
                    const LabelPositions found = LabelPositions::find(line);
                    for (int other = 0; other < LineLabelCount; ++other) {
                        const QStringView otherText = LabelText(LineLabel(other));
                        ASSERT_EQ(found.at(LineLabel(other)), line.indexOf(otherText))
                            << line.toStdString() << " / " << otherText.toString().toStdString();
                    }
                }
            }
        }
    }
}

#include "genlog/DayLogGenerator.h"

#include "platform/Cp949Encoder.h"

#include <QStringEncoder>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

const QStringList RankKinds = {u"배합"_s, u"실합"_s, u"호율"_s, u"호갯"_s, u"썅승"_s,
                               u"저항"_s, u"프금"_s, u"배간"_s, u"거래"_s, u"주상"_s};
const QStringList LeadSymbols = {u"j"_s, u"d"_s, u"="_s, u"탈"_s};
const QStringList OtherSymbols = {u"킹"_s, u"국"_s, u"피"_s, u"처"_s, u"디"_s, u"긍"_s, u"홋"_s,
                                  u"소"_s, u"주"_s, u"시"_s, u"바"_s, u"준"_s, u"꿈"_s, u"실"_s,
                                  u"백"_s, u"북"_s, u"사"_s, u"작"_s, u"솟"_s, u"송"_s, u"손"_s,
                                  u"k"_s,  u"산"_s, u"s"_s,  u"량"_s, u"S"_s};
const QStringList CandlePieces = {u"."_s, u"썅"_s, u"량"_s, u"썃"_s, u"썅량"_s, u"-"_s, u"ㅁ"_s};

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// Price with thousands separators, as the engine writes the current price.
QString groupedPrice(int price)
{
    QString digits = QString::number(price);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

// A price step of the Korean market for this price level.
int tickSize(int price)
{
    if (price < 2000)
        return 1;
    if (price < 5000)
        return 5;
    if (price < 20000)
        return 10;
    if (price < 50000)
        return 50;
    return 100;
}

int roundToTick(int price)
{
    const int tick = tickSize(price);
    return std::clamp(price / tick * tick, 1000, 99000);
}

} // namespace

DayLogGenerator::DayLogGenerator(const GeneratorOptions &options)
    : m_options(options), m_state(options.seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL)
{
    const qsizetype stocks = std::max<qsizetype>(1, options.stocks);
    // Codes: six digits, distinct (7919 is prime to 10^6), some with leading zeros.
    const quint64 offset = random() % 1000000;
    double total = 0;
    for (qsizetype k = 0; k < stocks; ++k) {
        const quint64 code = (offset + static_cast<quint64>(k) * 7919) % 1000000;
        m_codes.push_back(QString::number(code).rightJustified(6, u'0'));
        total += 1.0 / std::pow(static_cast<double>(k + 1), options.skew);
        m_cumulativeShare.push_back(total);
        m_stocks.push_back({roundToTick(uniform(1000, 98000))});
    }
    for (double &share : m_cumulativeShare)
        share /= total;
}

// splitmix64: small, fast and the same everywhere.
quint64 DayLogGenerator::random()
{
    quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int DayLogGenerator::uniform(int low, int high)
{
    const auto span = static_cast<quint64>(high - low + 1);
    return low + static_cast<int>(random() % span);
}

double DayLogGenerator::unit()
{
    return static_cast<double>(random() >> 11) * 0x1.0p-53;
}

qsizetype DayLogGenerator::pickStock()
{
    const double u = unit();
    const auto it = std::upper_bound(m_cumulativeShare.begin(), m_cumulativeShare.end(), u);
    return std::min<qsizetype>(it - m_cumulativeShare.begin(),
                               static_cast<qsizetype>(m_codes.size()) - 1);
}

QString DayLogGenerator::decimal(int tenths)
{
    const QString sign = tenths < 0 ? u"-"_s : QString();
    const int magnitude = std::abs(tenths);
    return sign + QString::number(magnitude / 10) + u'.' + QString::number(magnitude % 10);
}

bool DayLogGenerator::nextLine(QString &line)
{
    if (m_made >= m_options.lines)
        return false;

    // Times run through the session in file order: 09:00:00 to 14:59:59.
    const qint64 second = m_made * 21600 / std::max<qsizetype>(1, m_options.lines);
    const int hour = 9 + static_cast<int>(second / 3600);
    const int minute = static_cast<int>(second / 60 % 60);
    const int sec = static_cast<int>(second % 60);
    const QString hh = twoDigits(hour);
    const QString mm = twoDigits(minute);
    const QString ss = twoDigits(sec);
    ++m_made;

    const qsizetype stockIndex = pickStock();
    StockState &stock = m_stocks[static_cast<std::size_t>(stockIndex)];
    const int tick = tickSize(stock.price);
    stock.price = roundToTick(stock.price + tick * uniform(-3, 3));
    const int now = stock.price;
    const int low = roundToTick(now - tick * uniform(0, 4));
    const int high = roundToTick(now + tick * uniform(0, 4));
    const int open = roundToTick(uniform(low, high));

    line.clear();
    line += u'[' + hh + u':' + mm + u':' + ss + u'.' +
            QString::number(uniform(0, 999)).rightJustified(3, u'0') + u"] "_s;
    line += m_codes[static_cast<std::size_t>(stockIndex)];
    line += u" 시간:"_s + hh + mm + ss;
    line += u" 현재가:"_s + groupedPrice(now);

    const int candleKind = uniform(0, 99);
    if (candleKind >= 6) {
        line += u" 봉가격: "_s + QString::number(low) + u'/' + QString::number(open) + u'/' +
                QString::number(now) + u'/' + QString::number(high);
    } else if (candleKind >= 3) {
        // A low of 0: the engine's way of saying there is no candle yet.
        line += u" 봉가격: 0/"_s + QString::number(open) + u'/' + QString::number(now) + u'/' +
                QString::number(high);
    }

    if (uniform(0, 4) == 0)
        line += u" 저항:0"_s;
    else
        line += u" 저항:"_s + QString::number(roundToTick(now + tick * uniform(1, 20)));

    line += u" 배수: "_s + decimal(uniform(0, 250)) + u' ' + decimal(uniform(0, 250));
    line += u" 강도: "_s + QString::number(uniform(0, 300));
    line += u" 실제비율: "_s + decimal(uniform(0, 250));
    line += u" 실비1분: "_s + QString::number(uniform(0, 300));
    line += u" 호갯율: "_s + decimal(uniform(0, 250));
    line += u" 프금액: "_s + QString::number(uniform(-3000, 3000));
    line += u" 프증비율: "_s + decimal(uniform(0, 99));
    line += u" 호상비율: "_s + decimal(uniform(0, 99));

    QString rank;
    for (int k = uniform(0, 3); k > 0; --k)
        rank += RankKinds[uniform(0, static_cast<int>(RankKinds.size()) - 1)] +
                QString::number(uniform(1, 20));
    line += u" 순위:"_s + (rank.isEmpty() ? u"-"_s : rank);

    QString symbols;
    if (uniform(0, 2) == 0)
        symbols += LeadSymbols[uniform(0, static_cast<int>(LeadSymbols.size()) - 1)];
    for (int k = uniform(0, 3); k > 0; --k)
        symbols += OtherSymbols[uniform(0, static_cast<int>(OtherSymbols.size()) - 1)];
    line += u" 현재기호:"_s + symbols;

    line += u" 20봉기호:"_s;
    for (int piece = 0; piece < 3; ++piece)
        line += u' ' + CandlePieces[uniform(0, static_cast<int>(CandlePieces.size()) - 1)];

    line += u" ja1: "_s + QString::number(uniform(-999, 999) / 1000.0, 'f', 3);
    line += u" da1: "_s + QString::number(uniform(-99, 99) / 100.0, 'f', 2);

    // Now and then the marker words that rewrite the chart title.
    const int marker = uniform(0, 199);
    if (marker == 0)
        line += u" 초봉체결금:"_s + QString::number(uniform(1, 9999));
    else if (marker < 4)
        line += u" 누적카운트:"_s + QString::number(uniform(1, 999));
    return true;
}

namespace {

// Encodes text chunks in one encoding; the byte-order mark comes first when asked for.
class ChunkEncoder
{
public:
    explicit ChunkEncoder(GeneratedEncoding encoding) : m_encoding(encoding)
    {
        if (encoding == GeneratedEncoding::Cp949 && !m_cp949.available())
            qFatal("CP949 encoding is not available");
    }

    QByteArray byteOrderMark() const
    {
        switch (m_encoding) {
        case GeneratedEncoding::Utf8Bom:
            return QByteArray("\xEF\xBB\xBF");
        case GeneratedEncoding::Utf16LeBom:
            return QByteArray("\xFF\xFE");
        case GeneratedEncoding::Utf16BeBom:
            return QByteArray("\xFE\xFF");
        default:
            return {};
        }
    }

    QByteArray encode(const QString &text)
    {
        switch (m_encoding) {
        case GeneratedEncoding::Utf8:
        case GeneratedEncoding::Utf8Bom:
            return text.toUtf8();
        case GeneratedEncoding::Utf16LeBom:
            return QStringEncoder(QStringEncoder::Utf16LE).encode(text);
        case GeneratedEncoding::Utf16BeBom:
            return QStringEncoder(QStringEncoder::Utf16BE).encode(text);
        case GeneratedEncoding::Cp949:
            return toCp949(text);
        }
        return {};
    }

private:
    QByteArray toCp949(const QString &text)
    {
        const std::optional<std::string> bytes = m_cp949.encode(
            std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), text.size()));
        if (!bytes)
            qFatal("a generated character has no CP949 form");
        return QByteArray::fromStdString(*bytes);
    }

    GeneratedEncoding m_encoding;
    Cp949Encoder m_cp949;
};

QString lineEndText(GeneratedLineEnd end)
{
    switch (end) {
    case GeneratedLineEnd::CrLf:
        return u"\r\n"_s;
    case GeneratedLineEnd::Lf:
        return u"\n"_s;
    case GeneratedLineEnd::Cr:
        return u"\r"_s;
    }
    return {};
}

// Makes the log chunk by chunk and hands every encoded chunk to `sink`.
bool generate(const GeneratorOptions &options, const std::function<bool(const QByteArray &)> &sink)
{
    DayLogGenerator generator(options);
    ChunkEncoder encoder(options.encoding);
    const QString lineEnd = lineEndText(options.lineEnd);
    if (!sink(encoder.byteOrderMark()))
        return false;
    QString chunk;
    QString line;
    while (generator.nextLine(line)) {
        chunk += line;
        chunk += lineEnd;
        if (chunk.size() >= (1 << 20)) {
            if (!sink(encoder.encode(chunk)))
                return false;
            chunk.clear();
        }
    }
    return sink(encoder.encode(chunk));
}

} // namespace

QByteArray GenerateDayLog(const GeneratorOptions &options)
{
    QByteArray out;
    generate(options, [&out](const QByteArray &bytes) {
        out += bytes;
        return true;
    });
    return out;
}

bool WriteDayLog(const GeneratorOptions &options, std::FILE *out)
{
    return generate(options, [out](const QByteArray &bytes) {
        return std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out) ==
               static_cast<size_t>(bytes.size());
    });
}

} // namespace velmorant

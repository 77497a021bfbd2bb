/*
 * Generates a synthetic day log. The constructor fixes each stock's code, share of lines and
 * starting StockDay from the seed. nextLine() walks time evenly through the session, picks a stock
 * by its cumulative share, moves it and writes its line, and sometimes stores a notice that the
 * next call returns. Three seeded sources keep stock picks and notices apart from the values.
 * generate() gathers lines with the chosen line end into chunks, encodes each chunk, and passes
 * the bytes to a sink that either appends to memory or writes to a file.
 */
#include "genlog/DayLogGenerator.h"

#include "genlog/EngineLine.h"
#include "genlog/EngineNotice.h"
#include "platform/Cp949Encoder.h"

#include <QStringEncoder>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// The session runs from 09:00:00 for six hours.
constexpr qint64 SessionSeconds = 21600;
// The share of the stocks' lines that a notice of the engine follows.
constexpr double NoticeShare = 0.015;

} // namespace

// Each source is seeded by its own multiply-and-add of the seed.
DayLogGenerator::DayLogGenerator(const GeneratorOptions &options)
    : m_options(options), m_random(options.seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL),
      m_picks(options.seed * 0xD1B54A32D192ED03ULL + 0x8CB92BA72F3D8DD7ULL),
      m_notices(options.seed * 0xA0761D6478BD642FULL + 0xE7037ED1A0B428DBULL)
{
    // A stock count below 1 still makes one stock, so pickStock() always has a code to return.
    const qsizetype stocks = std::max<qsizetype>(1, options.stocks);
    // Codes: six digits, distinct (7919 is prime to 10^6), some with leading zeros.
    const quint64 offset = m_random.next() % 1000000;
    double total = 0;
    m_stocks.reserve(static_cast<std::size_t>(stocks));
    for (qsizetype k = 0; k < stocks; ++k) {
        // For example, an offset of 995000 with k = 1 gives 1002919 % 1000000 = 2919, padded to
        // "002919".
        const quint64 code = (offset + static_cast<quint64>(k) * 7919) % 1000000;
        m_codes.push_back(QString::number(code).rightJustified(6, u'0'));
        // With skew 1 and three stocks, the weights are 1, 0.5 and 0.333, with a total of 1.833.
        // Normalised, the cumulative shares are 0.545, 0.818 and 1.0.
        total += 1.0 / std::pow(static_cast<double>(k + 1), options.skew);
        m_cumulativeShare.push_back(total);
        // Stocks are built in order from m_random, so each stock's start depends on the seed and
        // on how many stocks come before it.
        m_stocks.emplace_back(m_random.uniform(1000, 98000), m_random);
    }
    for (double &share : m_cumulativeShare)
        share /= total;
}

qsizetype DayLogGenerator::pickStock()
{
    const double u = m_picks.unit();
    // upper_bound finds the first cumulative share above u, so u = 0.6 with shares 0.545, 0.818
    // and 1.0 picks stock 1. The min keeps the index in range when u is not below the last share,
    // which rounding can leave just under 1.
    const auto it = std::upper_bound(m_cumulativeShare.begin(), m_cumulativeShare.end(), u);
    return std::min<qsizetype>(it - m_cumulativeShare.begin(),
                               static_cast<qsizetype>(m_codes.size()) - 1);
}

bool DayLogGenerator::nextLine(QString &line)
{
    // A waiting notice comes out before any new line and does not count toward m_made. This is how
    // the notice after the last stock line still comes out.
    if (!m_notice.isEmpty()) {
        line = std::exchange(m_notice, QString());
        return true;
    }
    if (m_made >= m_options.lines)
        return false;
    // Times run through the session in file order, evenly over the lines.
    const double seconds = static_cast<double>(m_made) * static_cast<double>(SessionSeconds) /
                           static_cast<double>(std::max<qsizetype>(1, m_options.lines));
    ++m_made;
    const qsizetype stock = pickStock();
    StockDay &day = m_stocks[static_cast<std::size_t>(stock)];
    // The stock's values move to this time before its line is written from them.
    day.moveTo(seconds, m_random);
    const QString &code = m_codes[static_cast<std::size_t>(stock)];
    WriteEngineLine(line, seconds, code, day);
    // The notice draws only on m_notices and is kept in m_notice, to be returned by the next call.
    if (m_notices.chance(NoticeShare))
        WriteEngineNotice(m_notice, seconds, code, day, m_notices);
    return true;
}

namespace {

// Encodes text chunks in one encoding; the byte-order mark comes first when asked for.
class ChunkEncoder
{
public:
    explicit ChunkEncoder(GeneratedEncoding encoding) : m_encoding(encoding)
    {
        // Stops the program instead of writing the log in another encoding.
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
        // Utf8 and Cp949 have no mark, so the sink first receives an empty array.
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
            // Each chunk gets a fresh encoder made without flags, which writes no byte-order mark;
            // byteOrderMark() supplies it once. Chunks end on a line end, so no line is split
            // between encoders.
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
        // The string's UTF-16 units are viewed as char16_t without copying.
        const std::optional<std::string> bytes = m_cp949.encode(
            std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), text.size()));
        // A character with no CP949 form stops the program instead of being replaced.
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
    // A sink that refuses the mark stops generation before any line is made.
    if (!sink(encoder.byteOrderMark()))
        return false;
    QString chunk;
    QString line;
    while (generator.nextLine(line)) {
        chunk += line;
        chunk += lineEnd;
        // The threshold counts UTF-16 units, 1048576 of them, and is checked only after a whole
        // line and its end.
        if (chunk.size() >= (1 << 20)) {
            if (!sink(encoder.encode(chunk)))
                return false;
            chunk.clear();
        }
    }
    // The last, possibly empty, chunk goes out even when no line was made.
    return sink(encoder.encode(chunk));
}

} // namespace

QByteArray GenerateDayLog(const GeneratorOptions &options)
{
    QByteArray out;
    // This sink never fails, so generate()'s result is not needed.
    generate(options, [&out](const QByteArray &bytes) {
        out += bytes;
        return true;
    });
    return out;
}

bool WriteDayLog(const GeneratorOptions &options, std::FILE *out)
{
    // A short write returns false, which stops generate() before the next chunk.
    return generate(options, [out](const QByteArray &bytes) {
        return std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out) ==
               static_cast<size_t>(bytes.size());
    });
}

} // namespace velmorant

#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <optional>

namespace velmorant {

// Position of the first occurrence of `label` in `text` (exact, case-sensitive),
// or -1. Looks for one character of the label first, since labels are rare in a line.
qsizetype FindLabel(QStringView text, QStringView label);

// The up to `count` characters that follow the first occurrence of `label` in
// `line` (exact, case-sensitive); nothing when the label does not occur.
std::optional<QStringView> LabelWindow(QStringView line, QStringView label, qsizetype count);

// The pieces of a text cut at every separator, empty pieces kept; an empty text
// has no pieces. Pieces are views into the text handed to SplitText.
class SplitPieces
{
public:
    qsizetype size() const { return m_pieces.size(); }
    // Throws RangeError when the piece is not there.
    QStringView piece(qsizetype index) const;

private:
    friend SplitPieces SplitText(QStringView text, QChar separator);
    QVarLengthArray<QStringView, 16> m_pieces;
};

SplitPieces SplitText(QStringView text, QChar separator);

// Piece `index` of SplitText(text, separator), found without building the list;
// nothing when the piece is not there.
inline std::optional<QStringView> NthPiece(QStringView text, QChar separator, qsizetype index)
{
    if (text.isEmpty() || index < 0)
        return std::nullopt;
    // Windows are a few characters long: a plain loop beats a call per search.
    const char16_t *const units = text.utf16();
    const qsizetype size = text.size();
    const char16_t sep = separator.unicode();
    qsizetype start = 0;
    for (qsizetype i = 0; i < index; ++i) {
        while (start < size && units[start] != sep)
            ++start;
        if (start == size)
            return std::nullopt;
        ++start;
    }
    qsizetype end = start;
    while (end < size && units[end] != sep)
        ++end;
    return text.sliced(start, end - start);
}

// Removes every ",", then "+", "-", "%", ":", ";", "●", "◆", then every space.
QString DelComma(QStringView text);
// The same clean-up into a caller's buffer, for readers that must not allocate.
void DelCommaInto(QStringView text, QVarLengthArray<char16_t, 32> &out);

} // namespace velmorant

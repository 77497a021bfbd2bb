// CSV read back as a spreadsheet reads it, for tests of what the program writes: quoted fields
// with doubled quotes inside, commas and line ends within quotes, rows ended by LF or CR LF.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <utility>
#include <vector>

namespace velmorant {

struct CsvRows
{
    std::vector<QStringList> rows;
    // Whether the text ended with a row's line end (a last row without one is still read).
    bool endsWithWholeRow = true;
};

inline CsvRows ReadCsv(QStringView text)
{
    CsvRows read;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(std::exchange(field, QString()));
        } else if (c == u'\n' || (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) {
            if (c == u'\r')
                ++i;
            row.append(std::exchange(field, QString()));
            read.rows.push_back(std::exchange(row, QStringList()));
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        read.rows.push_back(row);
        read.endsWithWholeRow = false;
    }
    return read;
}

} // namespace velmorant

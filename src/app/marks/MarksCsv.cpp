/*
 * Builds the export text as one QString, each field passing through the quoting helper, and turns
 * it into UTF-8 only at the end, behind the three byte order mark bytes.
 */
#include "app/marks/MarksCsv.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

QString field(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

void appendRow(QString &csv, const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            csv += u',';
        csv += field(fields[i]);
    }
    csv += u"\r\n"_s;
}

} // namespace

QByteArray MarksCsv(const DayMarks &marks, const std::function<QString(qsizetype)> &lineText)
{
    QString csv;
    appendRow(csv, markscsv::Header);
    for (const DayMark &mark : marks.all()) {
        appendRow(csv, {mark.stockCode, QString::number(mark.step), mark.time,
                        QString::number(mark.line + 1), mark.note, lineText(mark.line)});
    }
    return QByteArray("\xEF\xBB\xBF") + csv.toUtf8();
}

} // namespace velmorant

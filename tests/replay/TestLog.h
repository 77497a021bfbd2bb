#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace velmorant::testing {

// A day log given line by line, for the passes that read lines.
struct TestLog
{
    QStringList lines;

    qsizetype lineCount() const { return lines.size(); }
    QStringView line(qsizetype index) const { return lines[index]; }
};

} // namespace velmorant::testing

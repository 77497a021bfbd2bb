#pragma once

#include <QString>
#include <QStringList>
#include <QTime>
#include <QtGlobal>
#include <optional>

namespace velmorant {

// The command line of velmorant-export:
//   velmorant-export [--from HH:MM:SS] [--to HH:MM:SS] [--codes TEXT] [--limit N]
//                    [--name NAME] FILE
struct ExportOptions
{
    QTime from{9, 0, 0};
    QTime to{15, 0, 0};
    QString codes;
    qint32 limit = 0;
    QString name; // the chart title name; empty until defaulted from FILE
    QString file;
    bool help = false;
};

struct ParsedExportArguments
{
    std::optional<ExportOptions> options; // set when the arguments are usable
    QString error;                        // otherwise, what is wrong with them
};

// Parses the arguments after the program name. Options take their value from the
// next argument (whatever it starts with) or after "="; "--" ends the options.
ParsedExportArguments ParseExportArguments(const QStringList &arguments);

QString ExportUsage();

} // namespace velmorant

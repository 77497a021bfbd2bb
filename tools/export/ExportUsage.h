#pragma once

#include <QString>

namespace velmorant {

// velmorant-export's usage text, naming the log server's settings file in use.
QString ExportUsage();

} // namespace velmorant

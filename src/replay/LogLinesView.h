#pragma once

#include <QStringView>

namespace velmorant {

// Read-only access to the lines of a day log in file order, without tying the
// replay to the type that decoded the log (the viewer and the tools hand in a
// DayLogText, tests may hand in a plain list). The log must outlive the view.
class LogLinesView
{
public:
    template <typename Log>
    explicit LogLinesView(const Log &log)
        : m_log(&log), m_count(static_cast<qsizetype>(log.lineCount())),
          m_line([](const void *owner, qsizetype index) -> QStringView {
              return static_cast<const Log *>(owner)->line(index);
          })
    {
    }

    qsizetype lineCount() const { return m_count; }
    QStringView line(qsizetype index) const { return m_line(m_log, index); }

private:
    const void *m_log;
    qsizetype m_count;
    QStringView (*m_line)(const void *, qsizetype);
};

} // namespace velmorant

#pragma once

#include <QStringView>
#include <concepts>
#include <cstddef>

namespace velmorant {

// Read-only access to the lines of a day log in file order, without tying the
// replay to the type that decoded the log (the viewer and the tools hand in a
// DayLogText, tests may hand in a plain list). The log must outlive the view, and a
// line's text may live only until the next line is asked for.
class LogLinesView
{
public:
    template <typename Log>
    explicit LogLinesView(const Log &log)
        : m_log(&log), m_count(static_cast<qsizetype>(log.lineCount())),
          m_line([](const void *owner, qsizetype index) -> QStringView {
              return static_cast<const Log *>(owner)->line(index);
          }),
          m_lineHead([](const void *owner, qsizetype index, qsizetype units) -> QStringView {
              if constexpr (requires(const Log &log, qsizetype n) { log.lineHead(n, n); })
                  return static_cast<const Log *>(owner)->lineHead(index, units);
              else
                  return static_cast<const Log *>(owner)->line(index);
          }),
          m_prefetch([]([[maybe_unused]] const void *owner, [[maybe_unused]] qsizetype index) {
              if constexpr (requires(const Log &log, qsizetype n) { log.prefetch(n); })
                  static_cast<const Log *>(owner)->prefetch(index);
          }),
          m_prefetchPlace([]([[maybe_unused]] const void *owner, [[maybe_unused]] qsizetype index) {
              if constexpr (requires(const Log &log, qsizetype n) { log.prefetchPlace(n); })
                  static_cast<const Log *>(owner)->prefetchPlace(index);
          })
    {
        if constexpr (requires(const Log &log, qsizetype n, char16_t *out) {
                          log.lineRoom(n);
                          log.decodeLineInto(n, out);
                      }) {
            m_lineRoom = [](const void *owner, qsizetype index) {
                return static_cast<const Log *>(owner)->lineRoom(index);
            };
            m_decodeLineInto = [](const void *owner, qsizetype index, char16_t *out) {
                return static_cast<const Log *>(owner)->decodeLineInto(index, out);
            };
        }
    }

    qsizetype lineCount() const { return m_count; }
    QStringView line(qsizetype index) const { return m_line(m_log, index); }
    // At least the line's first `units` characters, or the whole line when it is shorter;
    // a log that cannot give less gives the whole line.
    QStringView lineHead(qsizetype index, qsizetype units) const
    {
        return m_lineHead(m_log, index, units);
    }

    // Tells the log which line is asked for next, so it can start loading it meanwhile;
    // and, one step further ahead, which line follows, so it can start finding where
    // that one lies. Both only save waiting; a log may ignore them.
    void prefetch(qsizetype index) const { m_prefetch(m_log, index); }
    void prefetchPlace(qsizetype index) const { m_prefetchPlace(m_log, index); }

    // Whether the log can decode lines into memory of the caller's, from another thread
    // while this one goes on: lineRoom() and decodeLineInto() work only then.
    bool decodesConcurrently() const { return m_decodeLineInto != nullptr; }
    // The units of memory that decodeLineInto needs for the line.
    std::size_t lineRoom(qsizetype index) const { return m_lineRoom(m_log, index); }
    // Writes the line's text to `out` and returns its end.
    char16_t *decodeLineInto(qsizetype index, char16_t *out) const
    {
        return m_decodeLineInto(m_log, index, out);
    }

private:
    const void *m_log;
    qsizetype m_count;
    QStringView (*m_line)(const void *, qsizetype);
    QStringView (*m_lineHead)(const void *, qsizetype, qsizetype);
    void (*m_prefetch)(const void *, qsizetype);
    void (*m_prefetchPlace)(const void *, qsizetype);
    std::size_t (*m_lineRoom)(const void *, qsizetype) = nullptr;
    char16_t *(*m_decodeLineInto)(const void *, qsizetype, char16_t *) = nullptr;
};

} // namespace velmorant

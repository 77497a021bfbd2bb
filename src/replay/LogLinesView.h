#pragma once

#include <QStringView>
#include <concepts>
#include <cstddef>

namespace velmorant {

// A log of lines in file order: how many, and each line's text.
template <typename Log>
concept LogOfLines = requires(const Log &log, qsizetype index)
{
    {
        log.lineCount()
        } -> std::convertible_to<qsizetype>;
    {
        log.line(index)
        } -> std::convertible_to<QStringView>;
};

// A log that also helps the replay read it fast, as a day log does: it gives the start of
// a line alone, loads the lines it is told come next, and decodes lines into memory of the
// caller's from another thread while the replay goes on.
template <typename Log>
concept ReadAheadLog = LogOfLines<Log> && requires(const Log &log, qsizetype index, char16_t *out)
{
    {
        log.lineHead(index, index)
        } -> std::convertible_to<QStringView>;
    log.prefetch(index);
    log.prefetchPlace(index);
    {
        log.lineRoom(index)
        } -> std::convertible_to<std::size_t>;
    {
        log.decodeLineInto(index, out)
        } -> std::same_as<char16_t *>;
    {
        log.decodeLineHeadInto(index, index, out)
        } -> std::same_as<char16_t *>;
};

// Read-only access to the lines of a day log in file order, without tying the
// replay to the type that decoded the log (the viewer and the tools hand in a
// DayLogText, tests may hand in a plain list). The log must outlive the view, and a
// line's text may live only until the next line is asked for.
class LogLinesView
{
public:
    // A log with every help of ReadAheadLog. A log that lacks one (a method renamed, say)
    // does not build here, rather than losing the help unnoticed.
    template <ReadAheadLog Log> explicit LogLinesView(const Log &log) : LogLinesView(log, AnyLog{})
    {
    }

    // Any log of lines, with whichever helps it has: a test's list, a log read on one
    // thread for a benchmark. The helps it lacks are done without.
    template <LogOfLines Log> static LogLinesView ofAnyLog(const Log &log)
    {
        return LogLinesView(log, AnyLog{});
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
    // while this one goes on: lineRoom(), decodeLineInto() and decodeLineHeadInto() work
    // only then.
    bool decodesConcurrently() const { return m_decodeLineInto != nullptr; }
    // The units of memory that decodeLineInto needs for the line.
    std::size_t lineRoom(qsizetype index) const { return m_lineRoom(m_log, index); }
    // Writes the line's text to `out` and returns its end.
    char16_t *decodeLineInto(qsizetype index, char16_t *out) const
    {
        return m_decodeLineInto(m_log, index, out);
    }
    // The same for at least the line's first `units` characters, or the whole line when it
    // is shorter (a log that cannot give less gives the whole line), in lineRoom(index).
    char16_t *decodeLineHeadInto(qsizetype index, qsizetype units, char16_t *out) const
    {
        return m_decodeLineHeadInto(m_log, index, units, out);
    }

private:
    struct AnyLog
    {
    };

    template <typename Log>
    LogLinesView(const Log &log, AnyLog)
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
            m_decodeLineHeadInto = [](const void *owner, qsizetype index,
                                      [[maybe_unused]] qsizetype units, char16_t *out) {
                if constexpr (requires(const Log &log, qsizetype n, char16_t *to) {
                                  log.decodeLineHeadInto(n, n, to);
                              })
                    return static_cast<const Log *>(owner)->decodeLineHeadInto(index, units, out);
                else
                    return static_cast<const Log *>(owner)->decodeLineInto(index, out);
            };
        }
    }

    const void *m_log;
    qsizetype m_count;
    QStringView (*m_line)(const void *, qsizetype);
    QStringView (*m_lineHead)(const void *, qsizetype, qsizetype);
    void (*m_prefetch)(const void *, qsizetype);
    void (*m_prefetchPlace)(const void *, qsizetype);
    std::size_t (*m_lineRoom)(const void *, qsizetype) = nullptr;
    char16_t *(*m_decodeLineInto)(const void *, qsizetype, char16_t *) = nullptr;
    char16_t *(*m_decodeLineHeadInto)(const void *, qsizetype, qsizetype, char16_t *) = nullptr;
};

} // namespace velmorant

// A search of the whole day off the caller's thread: worker threads go through the day's lines
// piece by piece, and the matching lines come back to the thread this object lives on, in file
// order, in batches, while the search goes on.
#pragma once

#include "daylog/DayLogText.h"
#include "daylog/DaySearchQuery.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

namespace velmorant {

class DaySearch : public QObject
{
    Q_OBJECT
public:
    explicit DaySearch(QObject *parent = nullptr);
    // Stops the running search first.
    ~DaySearch() override;

    // Searches the lines [from, to) of `day` for `query` (an empty text matches no line), in
    // place of the search running, which stops as cancel() stops it. Returns false when the
    // regular expression does not compile: then nothing is searched and errorText() says why.
    // The search keeps a copy of `day`, which shares its bytes.
    bool start(const DayLogText &day, const DaySearchQuery &query, qsizetype from, qsizetype to);
    // The day grew: searches the lines [from, to) of `day` (the grown day, holding the earlier
    // lines where they were) for the same query; their results follow those of the lines asked
    // for before. Does nothing after cancel() or a query that does not compile.
    void searchMore(const DayLogText &day, qsizetype from, qsizetype to);
    // Stops the search: when it returns, no worker reads the day any more, nothing more of the
    // search is delivered and the search holds no copy of the day. Takes as long as a worker
    // needs to notice: one line's check at most.
    void cancel();

    const DaySearchQuery &query() const { return m_query; }
    // Why the last query searches nothing (Korean), or empty.
    const QString &errorText() const { return m_errorText; }
    // Lines asked for are still being searched or their results not all delivered.
    bool isRunning() const { return m_running; }
    // The lines of the search searched so far: the workers' progress, counted in pieces.
    qsizetype linesSearched() const;

signals:
    // Matching lines (indices into the day), in file order, after those delivered before.
    void found(const QList<qsizetype> &lines);
    // Every line asked for so far is searched and its results delivered.
    void finished();

private:
    struct Batch;
    struct Range;
    struct Run;
    class Workers;

    void addRange(const DayLogText &day, qsizetype from, qsizetype to);
    // Delivers the batches the workers of the search have handed over. Called by name, so that
    // the call a worker posts carries nothing of its own.
    Q_INVOKABLE void takeReady();

    std::unique_ptr<Workers> m_workers;
    DaySearchQuery m_query;
    QString m_errorText;
    std::shared_ptr<Run> m_run;
    qint64 m_rangesAsked = 0;
    bool m_running = false;
};

} // namespace velmorant

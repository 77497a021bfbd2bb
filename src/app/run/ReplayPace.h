// How fast a replay steps: as fast as the work allows (the default), a number of steps a
// second, or the log's own clock sped up. The window's keys and the day list panel both
// change it through this one model; the choice is kept in the viewer's state file.
#pragma once

#include <QObject>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace velmorant {

class StateFile;

struct PaceChoice
{
    enum class Kind { AsFastAsPossible, StepsPerSecond, LogClock };
    Kind kind;
    int amount;   // steps a second, or how many times faster than the log's clock
    QString key;  // how the state file stores it
    QString name; // what the user reads
};

class ReplayPace : public QObject
{
    Q_OBJECT
public:
    // A wait on the log's clock never lasts longer than this, however long the log was quiet.
    static constexpr qint64 LogClockCapMs = 5000;

    // The choices, fastest first.
    static const std::vector<PaceChoice> &choices();

    // Starts at the pace `state` remembers (as fast as possible when it has none) and stores
    // every change there; without a state file the pace lives in memory only.
    explicit ReplayPace(StateFile *state = nullptr, QObject *parent = nullptr);

    int index() const { return m_index; }
    const PaceChoice &current() const { return choices()[static_cast<std::size_t>(m_index)]; }

    // Picks a choice by its place in the list; a place outside it changes nothing.
    void setIndex(int index);
    // One place down the list (slower) or up (faster); nothing at either end.
    void slower() { setIndex(m_index + 1); }
    void faster() { setIndex(m_index - 1); }

    // How long to wait after a step; `gapMs` is the time between the step's "시간:" and the
    // previous step's (nothing when there was no previous step or no time to read).
    qint64 waitMs(std::optional<qint64> gapMs) const;

    // "재생 속도: ..." for the notice.
    QString noticeText() const;

signals:
    void changed(int index);

private:
    StateFile *m_state;
    int m_index = 0;
};

} // namespace velmorant

// One way for a panel of the window to remember, in the viewer's state file, whether it is open
// and where it stands: "<name>/open", and its place as "<name>/left", "<name>/top",
// "<name>/width" and "<name>/height" (a pane beside the chart keeps only its width).
#pragma once

#include <QRect>
#include <QString>
#include <optional>

namespace velmorant {

class StateFile;

class PanelMemory
{
public:
    PanelMemory(StateFile &state, QString name);

    bool wasOpen() const;
    void rememberOpen(bool open);

    // The place last remembered, or nothing when none was (or one without a size).
    std::optional<QRect> place() const;
    void rememberPlace(const QRect &place);

    // The width last remembered, or `fallback`.
    int width(int fallback) const;
    void rememberWidth(int width);

    StateFile &state() const { return m_state; }
    QString key(const char *what) const;

private:
    StateFile &m_state;
    QString m_name;
};

} // namespace velmorant

/*
 * Reads and writes one panel's keys in the shared StateFile, each prefixed with the panel's name,
 * and every remember call writes through at once. Width shares the "width" key with place, so a
 * pane that keeps only its width and a placed panel read the same entry.
 */
#include "app/shell/PanelMemory.h"

#include "app/shell/StateFile.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace velmorant {

PanelMemory::PanelMemory(StateFile &state, QString name) : m_state(state), m_name(std::move(name))
{
}

QString PanelMemory::key(const char *what) const
{
    return m_name + u'/' + QLatin1StringView(what);
}

bool PanelMemory::wasOpen() const
{
    return m_state.boolValue(key("open"), false);
}

void PanelMemory::rememberOpen(bool open)
{
    m_state.setValue(key("open"), open);
}

std::optional<QRect> PanelMemory::place() const
{
    const QRect remembered(m_state.intValue(key("left"), 0), m_state.intValue(key("top"), 0),
                           m_state.intValue(key("width"), 0), m_state.intValue(key("height"), 0));
    // A missing or unparsable size reads as 0, so no entries at all, or a stored width of 0, give
    // nothing rather than an empty rectangle; left and top may be 0.
    if (remembered.width() <= 0 || remembered.height() <= 0)
        return std::nullopt;
    return remembered;
}

void PanelMemory::rememberPlace(const QRect &place)
{
    m_state.setValue(key("left"), place.left());
    m_state.setValue(key("top"), place.top());
    m_state.setValue(key("width"), place.width());
    m_state.setValue(key("height"), place.height());
}

int PanelMemory::width(int fallback) const
{
    return m_state.intValue(key("width"), fallback);
}

void PanelMemory::rememberWidth(int width)
{
    m_state.setValue(key("width"), width);
}

} // namespace velmorant

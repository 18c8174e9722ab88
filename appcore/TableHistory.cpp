#include "TableHistory.h"

void TableHistory::record(const rc::Table& now, const QString& what, bool keptBefore)
{
    if (now == current())
        return;
    m_states.resize(m_current + 1);
    m_states.back().kept = keptBefore;
    m_states.push_back({now, false, what});
    if (m_states.size() > Depth + 1)
        m_states.erase(m_states.begin());
    m_current = m_states.size() - 1;
}

std::optional<TableHistory::Move> TableHistory::undo(bool keptNow)
{
    if (!canUndo())
        return std::nullopt;
    m_states[m_current].kept = keptNow;
    const QString what = m_states[m_current].what;
    --m_current;
    return Move{m_states[m_current].table, what, m_states[m_current].kept};
}

std::optional<TableHistory::Move> TableHistory::redo(bool keptNow)
{
    if (!canRedo())
        return std::nullopt;
    m_states[m_current].kept = keptNow;
    ++m_current;
    return Move{m_states[m_current].table, m_states[m_current].what, m_states[m_current].kept};
}

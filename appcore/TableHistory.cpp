/*
 * Compares and copies one field of one output between two ShownRows. It also moves TableHistory
 * through its vector of states, with m_current indexing the state shown. Recording cuts off the
 * undone tail and stamps the state being left with whether it was kept. Undo and redo stamp the
 * state they leave the same way before moving.
 */
#include "TableHistory.h"

bool ShownRows::sameField(const ShownRows& other, int output, rc::RowField field) const
{
    // output must be 1 to 12; it maps to index 0 to 11.
    const auto row = static_cast<std::size_t>(output - 1);
    switch (field) {
    case rc::RowField::Code:
        // A code has no selector text of its own, so only the table is compared.
        return table[row].code == other.table[row].code;
    case rc::RowField::Action:
        return table[row].action == other.table[row].action && actions[row] == other.actions[row];
    case rc::RowField::Time:
        return table[row].time == other.table[row].time && times[row] == other.times[row];
    }
    return true;
}

void ShownRows::takeField(const ShownRows& other, int output, rc::RowField field)
{
    const auto row = static_cast<std::size_t>(output - 1);
    switch (field) {
    case rc::RowField::Code:
        table[row].code = other.table[row].code;
        break;
    case rc::RowField::Action:
        table[row].action = other.table[row].action;
        actions[row] = other.actions[row];
        break;
    case rc::RowField::Time:
        table[row].time = other.table[row].time;
        times[row] = other.times[row];
        break;
    }
}

void TableHistory::record(const ShownRows& now, const QString& what, bool keptBefore)
{
    if (now == current())
        return;
    // Drops every state after the current one: the steps that were undone.
    m_states.resize(m_current + 1);
    m_states.back().kept = keptBefore;
    m_states.push_back({now, false, what});
    // With Depth 100, at most 101 states are held. A 102nd state erases the front, and m_current
    // becomes 100.
    if (m_states.size() > Depth + 1)
        m_states.erase(m_states.begin());
    m_current = m_states.size() - 1;
}

std::optional<TableHistory::Move> TableHistory::undo(bool keptNow)
{
    if (!canUndo())
        return std::nullopt;
    // The state being left is stamped before moving, so a later redo or undo restores its kept
    // flag.
    m_states[m_current].kept = keptNow;
    // Undo is named by the state it leaves, while redo takes the name of the state it reaches.
    const QString what = m_states[m_current].what;
    --m_current;
    return Move{m_states[m_current].rows, what, m_states[m_current].kept};
}

std::optional<TableHistory::Move> TableHistory::redo(bool keptNow)
{
    if (!canRedo())
        return std::nullopt;
    m_states[m_current].kept = keptNow;
    ++m_current;
    return Move{m_states[m_current].rows, m_states[m_current].what, m_states[m_current].kept};
}

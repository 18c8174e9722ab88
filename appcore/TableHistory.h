// What the person has done to the table, for the window: whether the rows are kept somewhere (in
// the receiver or in a table file) and the history of their states, stepped back and forth by
// undo and redo.
#pragma once

#include "TableFile.h"

#include <QString>

#include <optional>
#include <vector>

// Where the rows are kept: what the receiver was last seen to hold or was last sent, and what the
// table file last saved or loaded holds. The rows the window starts with are no one's work, so
// they count as kept as well.
class TableKeeping
{
public:
    explicit TableKeeping(const rc::Table& start) : m_start(start) {}

    // A reply applied or compared, or a write sent.
    void receiverHolds(const rc::Table& table)
    {
        m_receiver = table;
        m_restored.reset();
    }
    // A table file saved or loaded.
    void fileHolds(const rc::Table& table)
    {
        m_file = table;
        m_restored.reset();
    }
    // An undo or redo brought back rows that were kept, or were not, when they were left. They
    // stay kept until the receiver or a file is seen to hold something else.
    void restored(const rc::Table& table, bool kept)
    {
        m_restored = kept ? std::optional<rc::Table>(table) : std::nullopt;
    }

    bool kept(const rc::Table& rows) const
    {
        return rows == m_start || rows == m_receiver || rows == m_file || rows == m_restored;
    }

private:
    rc::Table m_start;
    std::optional<rc::Table> m_receiver;
    std::optional<rc::Table> m_file;
    std::optional<rc::Table> m_restored;
};

// The states the rows have been in, each step between two of them named ("считывание из
// приёмника"), so that undo and redo can say what they took back or did again. A state keeps
// whether it was kept when it was left, and an undo or redo that brings it back brings that back
// too. Recording a step after an undo drops the steps that were undone.
class TableHistory
{
public:
    // The steps kept; the oldest go first.
    static constexpr std::size_t Depth = 100;

    explicit TableHistory(const rc::Table& start) : m_states{{start, true, {}}} {}

    // The rows became `now` by the step `what`; `keptBefore` tells whether the rows the step
    // left were kept. Nothing is recorded when now is what the history holds now.
    void record(const rc::Table& now, const QString& what, bool keptBefore);

    // The state to bring back, the name of the step taken back or done again, and whether that
    // state was kept. `keptNow` tells whether the rows being left are kept.
    struct Move
    {
        rc::Table table;
        QString what;
        bool kept = false;
    };
    std::optional<Move> undo(bool keptNow);
    std::optional<Move> redo(bool keptNow);

    bool canUndo() const { return m_current > 0; }
    bool canRedo() const { return m_current + 1 < m_states.size(); }
    const rc::Table& current() const { return m_states[m_current].table; }

private:
    struct State
    {
        rc::Table table;
        bool kept = false;
        QString what; // the step that led here; empty for the first state
    };
    std::vector<State> m_states;
    std::size_t m_current = 0;
};

// The window's table edits: the history and the keeping together. The window tells each change
// of its rows, and what the receiver or a file was seen to hold; undo and redo hand back the rows
// to show, and keep whether they are kept.
class TableEdits
{
public:
    explicit TableEdits(const rc::Table& start) : m_keeping(start), m_history(start) {}

    // The rows became now by the step what.
    void changed(const rc::Table& now, const QString& what)
    {
        m_history.record(now, what, m_keeping.kept(m_history.current()));
    }
    void receiverHolds(const rc::Table& table) { m_keeping.receiverHolds(table); }
    void fileHolds(const rc::Table& table) { m_keeping.fileHolds(table); }
    bool kept(const rc::Table& rows) const { return m_keeping.kept(rows); }

    // The rows to show, and the name of the step; nothing when there is nothing to take back or
    // do again. The window's rows must be the history's current state.
    std::optional<TableHistory::Move> undo() { return move(m_history.undo(keptNow())); }
    std::optional<TableHistory::Move> redo() { return move(m_history.redo(keptNow())); }

    const TableHistory& history() const { return m_history; }

private:
    bool keptNow() const { return m_keeping.kept(m_history.current()); }
    std::optional<TableHistory::Move> move(std::optional<TableHistory::Move> step)
    {
        if (step)
            m_keeping.restored(step->table, step->kept);
        return step;
    }

    TableKeeping m_keeping;
    TableHistory m_history;
};

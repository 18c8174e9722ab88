// What the person has done to the table, for the window: whether the rows are kept somewhere (in
// the receiver or in a table file) and the history of their states, stepped back and forth by
// undo and redo.
#pragma once

#include "Compare.h"
#include "TableFile.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// What the rows show: the table as the write would send it, and beside it the text each selector
// shows, which the table cannot tell apart where it names no item ("99", "98", an empty field).
struct ShownRows
{
    rc::Table table{};
    std::array<QString, rc::OutputCount> actions; // the action selectors' texts, output 1 first
    std::array<QString, rc::OutputCount> times;

    bool operator==(const ShownRows& other) const
    {
        return table == other.table && actions == other.actions && times == other.times;
    }
    bool operator!=(const ShownRows& other) const { return !(*this == other); }

    // Whether output's field (1 to 12) shows the same here and in other.
    bool sameField(const ShownRows& other, int output, rc::RowField field) const;
    // Output's field takes what other shows there.
    void takeField(const ShownRows& other, int output, rc::RowField field);
};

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

// The states the rows have been in, as they were shown, each step between two of them named
// ("считывание из приёмника"), so that undo and redo can say what they took back or did again. A
// state keeps whether it was kept when it was left, and an undo or redo that brings it back brings
// that back too. Recording a step after an undo drops the steps that were undone.
class TableHistory
{
public:
    // The steps kept; the oldest go first.
    static constexpr std::size_t Depth = 100;

    explicit TableHistory(const ShownRows& start) : m_states{{start, true, {}}} {}

    // The rows became `now` by the step `what`; `keptBefore` tells whether the rows the step
    // left were kept. Nothing is recorded when now is what the history holds now.
    void record(const ShownRows& now, const QString& what, bool keptBefore);

    // The state to bring back, the name of the step taken back or done again, and whether that
    // state was kept. `keptNow` tells whether the rows being left are kept.
    struct Move
    {
        ShownRows rows;
        QString what;
        bool kept = false;
    };
    std::optional<Move> undo(bool keptNow);
    std::optional<Move> redo(bool keptNow);

    bool canUndo() const { return m_current > 0; }
    bool canRedo() const { return m_current + 1 < m_states.size(); }
    // The names of the steps that undo and redo would take back or do again; empty for none.
    QString undoName() const { return canUndo() ? m_states[m_current].what : QString(); }
    QString redoName() const { return canRedo() ? m_states[m_current + 1].what : QString(); }
    const ShownRows& current() const { return m_states[m_current].rows; }

private:
    struct State
    {
        ShownRows rows;
        bool kept = false;
        QString what; // the step that led here; empty for the first state
    };
    std::vector<State> m_states;
    std::size_t m_current = 0;
};

// The window's table edits: the history and the keeping together. The window tells each change
// of its rows, and what the receiver or a file was seen to hold; undo and redo hand back the rows
// to show, and keep whether they are kept. Keeping looks at the table alone: a selector showing
// "99" or "98" stores the same, and a table file holds neither text.
class TableEdits
{
public:
    explicit TableEdits(const ShownRows& start) : m_keeping(start.table), m_history(start) {}

    // The rows became now by the step what.
    void changed(const ShownRows& now, const QString& what)
    {
        m_history.record(now, what, m_keeping.kept(m_history.current().table));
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
    bool keptNow() const { return m_keeping.kept(m_history.current().table); }
    std::optional<TableHistory::Move> move(std::optional<TableHistory::Move> step)
    {
        if (step)
            m_keeping.restored(step->rows.table, step->kept);
        return step;
    }

    TableKeeping m_keeping;
    TableHistory m_history;
};

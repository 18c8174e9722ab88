// The window's side of the table edits: each change of the rows becomes a named step that Ctrl+Z
// takes back and Ctrl+Shift+Z or Ctrl+Y does again, from any control and from the row fields'
// context menus. A step holds what the fields show: the typing in a field becomes one step, with
// the text as it stands, when the field is left (Tab, a click elsewhere, Enter, a command's key),
// and Ctrl+Z in a field being typed in takes that typing back as one step. A control that the
// last comparison marked takes the receiver's value by F7 or from its context menu. Whether the
// rows are kept somewhere decides whether leaving asks first.
#pragma once

#include "FormRows.h"
#include "TableHistory.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ComboBox;
class QAction;
class QLineEdit;
class QMenu;
class QPoint;
class RowMarks;

class TableUndo : public QObject
{
    Q_OBJECT

public:
    // note tells the person what a step taken back or done again was (the status line).
    TableUndo(FormRows& rows, RowMarks& marks, std::function<void(const QString&)> note,
              QObject* parent = nullptr);

    // Catches the keys and the context menu of control and its children.
    void watch(QWidget* control);

    // Typing in the row fields becomes one step for each field that changed since its last
    // step; a selector being typed in ends its typing as on leaving. Called before any command
    // runs.
    void commitTyping();

    // What the rows show now.
    ShownRows shown() const;

    // While one lives, the rows are set by the window (a read, a load, a learned code): the
    // selectors' changes are no steps of their own, the window names the step once it is done.
    class Applying
    {
    public:
        explicit Applying(TableUndo& undo) : m_undo(undo), m_was(undo.m_applying)
        {
            undo.m_applying = true;
        }
        ~Applying() { m_undo.m_applying = m_was; }
        Applying(const Applying&) = delete;
        Applying& operator=(const Applying&) = delete;

    private:
        TableUndo& m_undo;
        bool m_was;
    };
    // The rows changed from before by what the window did: the typing that before holds is
    // committed first, then the change is one step named what. Whether the rows show anything
    // else than before.
    bool changed(const ShownRows& before, const QString& what);

    void receiverHolds(const rc::Table& table) { m_edits.receiverHolds(table); }
    void fileHolds(const rc::Table& table) { m_edits.fileHolds(table); }
    // Whether the rows, typing included, are in neither the receiver nor a file, and are not the
    // start rows.
    bool unkept() const;

    bool undo();
    bool redo();

    // The item of control's context menu that takes the receiver's value ("Взять из приёмника:
    // xxxxA666"), disabled where the row cannot hold it; nothing when control carries no
    // comparison mark.
    QAction* takeItem(QWidget* control, QMenu* menu);
    // control takes the receiver's value as one step; false when it has none it can hold.
    bool takeFromReceiver(QWidget* control);

    // Names of the steps, for the status line.
    static QString readStep();
    static QString loadStep(const QString& path);
    static QString learnedStep(int output);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The row control that watched is or belongs to (a selector's line edit), or nothing.
    QWidget* rowControl(QObject* watched) const;
    void selectorChanged(ComboBox* box);
    // Each field that rows shows otherwise than the history's current state becomes a step.
    void record(const ShownRows& rows);
    void show(const std::optional<TableHistory::Move>& step, QString (*said)(const QString& step));
    // The port selector's own typing takes the keys first, as in any editor.
    bool fieldKeys(QObject* watched, bool undo);
    // The row field's own context menu, its undo and redo the table's.
    void showFieldMenu(QWidget* control, QLineEdit* edit, const QPoint& at);
    // The menu's undo and redo items, named by the step ("Отменить: выбор времени выхода 05").
    static QString undoItem(const QString& step);
    static QString redoItem(const QString& step);

    FormRows& m_rows;
    RowMarks& m_marks;
    std::function<void(const QString&)> m_note;
    TableEdits m_edits;
    bool m_applying = false;
};

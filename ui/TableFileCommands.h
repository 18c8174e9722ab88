// The window's file commands: the table saved to and loaded from a table file, the settings
// sheet and the trace of the line saved. Every save goes through one save that ends as the
// person sees it: a refusal box or a note in the status line.
#pragma once

#include "LineTrace.h"
#include "TableFile.h"
#include "TableFileDialog.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <functional>

class FormRows;
class QWidget;
class TBComPort;
class TableUndo;
class Teller;
struct SavedFile;

class TableFileCommands
{
    Q_DECLARE_TR_FUNCTIONS(TableFileCommands)

public:
    // The port a settings sheet names: the selector's text and what the system tells of it.
    struct ShownPort
    {
        QString name;
        QString description;
    };

    // window owns the dialogs; fill fills the rows with a loaded table, as the window fills them;
    // choose is read at each command, so a test may replace it; the
    // lines of port's trace are kept for the trace's save.
    TableFileCommands(QWidget* window, FormRows& rows, std::function<void(const rc::Table&)> fill,
                      TableUndo& undo, Teller& tell, const TableFileDialog& choose,
                      std::function<ShownPort()> shownPort, TBComPort& port);

    void saveTable();
    // Asks for a table file and loads it.
    void chooseAndLoad();
    void saveSheet();
    void saveTrace();
    // Loads the table file at path, with its refusals and messages.
    void load(const QString& path);

private:
    // What a save makes to write, or why it could not be made.
    struct Made
    {
        QByteArray bytes;
        QString why; // empty when made
    };
    // How a save is refused: the box's text (for the path and the reason), its caption, and
    // the status line's text (for the reason).
    struct Refusal
    {
        QString caption;
        std::function<QString(const QString& path, const QString& why)> text;
        std::function<QString(const QString& why)> status;
    };
    // Asks for the file (choice, suggested), makes what goes into it and saves it. A failure
    // ends in the refusal, and the result's done is false; a cancel in nothing.
    SavedFile save(TableFileChoice choice, const QString& suggested,
                   const std::function<Made()>& make, const Refusal& refusal);
    // A file named name in the last table file's folder, else in the home folder.
    QString besideTableFiles(const QString& name) const;

    QWidget* m_window;
    FormRows& m_rows;
    std::function<void(const rc::Table&)> m_fill;
    TableUndo& m_undo;
    Teller& m_tell;
    const TableFileDialog& m_choose;
    std::function<ShownPort()> m_shownPort;
    TraceHistory m_trace;    // the last lines of the line's trace, for a bug report
    QString m_lastTableFile; // suggested by the next file dialog
};

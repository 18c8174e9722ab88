/*
 * Runs the window's file commands, each ending in either a refusal box or a status note through
 * Teller. Every save passes through save(): m_choose asks for a path, a make callback builds the
 * bytes, saveFile writes them, and a Refusal reports any failure. A table save or load also tells
 * TableUndo what the file now holds, and a load records an undo step. m_trace collects the port's
 * trace lines from construction onward. m_lastTableFile is updated after each successful table
 * save or load and steers later dialogs and file suggestions.
 */
#include "TableFileCommands.h"

#include "BCPort.h"
#include "FileSafety.h"
#include "FormRows.h"
#include "MessageBox.h"
#include "Messages.h"
#include "OutputNumber.h"
#include "SettingsSheet.h"
#include "StatusText.h"
#include "TableFiles.h"
#include "TableRows.h"
#include "TableUndo.h"
#include "Teller.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <utility>

TableFileCommands::TableFileCommands(QWidget* window, FormRows& rows,
                                     std::function<void(const rc::Table&)> fill, TableUndo& undo,
                                     Teller& tell, const TableFileDialog& choose,
                                     std::function<ShownPort()> shownPort, TBComPort& port)
    : m_window(window), m_rows(rows), m_fill(std::move(fill)), m_undo(undo), m_tell(tell),
      m_choose(choose), m_shownPort(std::move(shownPort))
{
    // Each trace event becomes a line in m_trace, so a trace save holds every line seen since this
    // object was built. The lambda captures this, so the object must outlive any call the port
    // makes to OnTrace.
    port.OnTrace = [this](const TraceEvent& event) { m_trace.add(traceLine(event)); };
}

SavedFile TableFileCommands::save(TableFileChoice choice, const QString& suggested,
                                  const std::function<Made()>& make, const Refusal& refusal)
{
    // An empty path means the person cancelled, so the command returns an empty result with no box
    // and no status text.
    const QString path = m_choose(m_window, choice, suggested);
    if (path.isEmpty())
        return {};
    // make runs only after a path is chosen, so a cancel never builds a PDF or a trace text.
    const Made made = make();
    // A non-empty why from make skips the write and is then reported exactly like a failed write.
    SavedFile saved =
        made.why.isEmpty() ? saveFile(path, made.bytes) : SavedFile{false, made.why, {}, {}};
    if (!saved.done)
        m_tell.refuse(refusal.text(path, saved.why), refusal.caption, refusal.status(saved.why),
                      MB_ICONERROR);
    // The path is set even on failure, after the refusal has been shown.
    saved.path = path;
    return saved;
}

void TableFileCommands::saveTable()
{
    const QString caption = tr("Сохранение таблицы");
    const rc::Table table = rc::tableOf(m_rows);
    const rc::TableResult<std::string> formatted = rc::formatTable(table);
    // A row whose code cannot be formatted stops the save before any dialog opens;
    // formatted.output names the offending output, for both the box and the status line.
    if (!formatted.ok) {
        m_tell.refuse(
            tr("Код кнопки выхода %1 нельзя сохранить: нужно 8 знаков без "
               "пробелов, последние четыре — шестнадцатеричные цифры")
                .arg(outputNumber(formatted.output)),
            caption,
            StatusText::tableNotSaved(
                tr("ошибочный код кнопки в выходе %1").arg(outputNumber(formatted.output))),
            MB_ICONERROR);
        return;
    }
    const SavedFile saved =
        save(TableFileChoice::Save, m_lastTableFile,
             [&] {
                 // The formatted text is copied byte for byte; its size is cast because QByteArray
                 // takes a qsizetype.
                 return Made{QByteArray(formatted.value.data(),
                                        static_cast<qsizetype>(formatted.value.size())),
                             {}};
             },
             {caption, tableNotSaved, StatusText::tableNotSaved});
    if (!saved.done)
        return;
    m_lastTableFile = saved.path;
    // Only a successful save marks the table as held by a file, so later texts about unkept rows
    // reflect it.
    m_undo.fileHolds(table);
    m_tell.note(StatusText::tableSaved(saved.path, saved.ownership));
}

void TableFileCommands::chooseAndLoad()
{
    const QString path = m_choose(m_window, TableFileChoice::Load, m_lastTableFile);
    if (!path.isEmpty())
        load(path);
}

QString TableFileCommands::besideTableFiles(const QString& name) const
{
    // With m_lastTableFile at /data/a.rctable and name x.txt, the result is /data/x.txt; before
    // any table file has been used, it is x.txt in the home folder.
    const QString folder =
        m_lastTableFile.isEmpty() ? QDir::homePath() : QFileInfo(m_lastTableFile).absolutePath();
    return QDir(folder).filePath(name);
}

void TableFileCommands::saveSheet()
{
    const SavedFile saved = save(
        TableFileChoice::SaveSheet, besideTableFiles(settingsSheetFileName(QDate::currentDate())),
        [this] {
            // The rows as the write would send them, and the port the selector shows.
            const ShownPort port = m_shownPort();
            // The rows and the port are read when the sheet is made, not when the command starts.
            const SheetResult sheet = settingsSheetPdf(
                {rc::tableOf(m_rows), port.name, port.description, QDateTime::currentDateTime()});
            return Made{sheet.pdf, sheet.done ? QString() : sheet.why};
        },
        {tr("Сохранение листа настроек"), sheetNotSaved, StatusText::sheetNotSaved});
    if (saved.done)
        m_tell.note(StatusText::sheetSaved(saved.path, saved.ownership));
}

void TableFileCommands::saveTrace()
{
    const QString name =
        tr("журнал-обмена-%1.txt").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const SavedFile saved = save(TableFileChoice::SaveTrace, besideTableFiles(name),
                                 [this] {
                                     return Made{m_trace.text(), {}};
                                 },
                                 {tr("Сохранение журнала обмена"),
                                  [](const QString& path, const QString& why) {
                                      // The trace refusal names the full path with native
                                      // separators, then the reason on a new line.
                                      return tr("Журнал обмена не сохранён в файл %1:\n%2")
                                          .arg(QDir::toNativeSeparators(path), why);
                                  },
                                  StatusText::traceNotSaved});
    if (saved.done)
        m_tell.note(StatusText::traceSaved(saved.path, static_cast<int>(m_trace.lines().size())));
}

void TableFileCommands::load(const QString& path)
{
    const QString caption = tr("Загрузка таблицы");
    // A file that cannot be read or is refused changes nothing in the table.
    const TableFileResult read = readTableFile(path);
    // Both refusals return before m_fill, so a bad file leaves the rows and the undo history as
    // they were.
    if (read.failure == TableFileFailure::NoAccess) {
        m_tell.refuse(tableNotLoaded(path, read.why), caption, StatusText::tableNotLoaded(read.why),
                      MB_ICONERROR);
        return;
    }
    if (read.failure == TableFileFailure::Refused) {
        m_tell.refuse(tableLineRefused(read.line, read.output, read.why), caption,
                      StatusText::tableRefused(path, read.line), MB_ICONERROR);
        return;
    }
    // The rows are captured before the fill so the undo step can restore them; changed must come
    // before fileHolds so the step records the state before the load.
    const ShownRows before = m_undo.shown();
    m_fill(read.table);
    m_undo.changed(before, TableUndo::loadStep(path));
    m_undo.fileHolds(read.table);
    // The folder is remembered only after a successful load.
    m_lastTableFile = path;
    m_tell.note(StatusText::tableLoaded(path));
}

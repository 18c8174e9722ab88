/*
 * Opens the desktop file dialog for one of the four file choices. kindOf maps each choice to an
 * untranslated caption, filter and suffix, and desktopTableFileDialog translates them when the
 * dialog opens, in the TableFiles context. Every choice except Load opens a save dialog.
 */
#include "TableFileDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

namespace {

// What the dialog of a choice says and takes: its caption, its filter and the suffix it adds.
struct Kind
{
    const char* caption;
    const char* filter;
    const char* suffix;
};

Kind kindOf(TableFileChoice choice)
{
    // QT_TRANSLATE_NOOP only marks the string for extraction; the translate calls below must use
    // the same TableFiles context to find it.
    const char* const tables = QT_TRANSLATE_NOOP("TableFiles", "Таблицы ДУ (*.rctable)");
    switch (choice) {
    case TableFileChoice::Load:
        return {QT_TRANSLATE_NOOP("TableFiles", "Загрузить таблицу из файла"), tables, "rctable"};
    case TableFileChoice::SaveTrace:
        return {QT_TRANSLATE_NOOP("TableFiles", "Сохранить журнал обмена"),
                QT_TRANSLATE_NOOP("TableFiles", "Журналы обмена (*.txt)"), "txt"};
    case TableFileChoice::SaveSheet:
        return {QT_TRANSLATE_NOOP("TableFiles", "Сохранить лист настроек"),
                QT_TRANSLATE_NOOP("TableFiles", "Листы настроек (*.pdf)"), "pdf"};
    // Save falls through to the final return, which also serves any value outside the enum.
    case TableFileChoice::Save:
        break;
    }
    return {QT_TRANSLATE_NOOP("TableFiles", "Сохранить таблицу в файл"), tables, "rctable"};
}

} // namespace

QString desktopTableFileDialog(QWidget* parent, TableFileChoice choice, const QString& suggested)
{
    // Trace and sheet choices count as saves, so they get AcceptSave and AnyFile too.
    const bool save = choice != TableFileChoice::Load;
    const Kind kind = kindOf(choice);
    QFileDialog dialog(parent, QCoreApplication::translate("TableFiles", kind.caption),
                       suggested.isEmpty() ? QDir::homePath() : suggested);
    dialog.setNameFilters({QCoreApplication::translate("TableFiles", kind.filter),
                           QCoreApplication::translate("TableFiles", "Все файлы (*)")});
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The suffix is added when the typed name has none, for example sheet becomes sheet.pdf.
    dialog.setDefaultSuffix(QLatin1String(kind.suffix));
    if (!suggested.isEmpty())
        dialog.selectFile(suggested);
    // A cancel or an empty selection returns an empty path, which callers treat as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

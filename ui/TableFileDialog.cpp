#include "TableFileDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

QString desktopTableFileDialog(QWidget* parent, TableFileChoice choice, const QString& suggested)
{
    const bool save = choice != TableFileChoice::Load;
    const bool trace = choice == TableFileChoice::SaveTrace;
    QFileDialog dialog(
        parent,
        trace ? QCoreApplication::translate("TableFiles", "Сохранить журнал обмена")
        : save ? QCoreApplication::translate("TableFiles", "Сохранить таблицу в файл")
               : QCoreApplication::translate("TableFiles", "Загрузить таблицу из файла"),
        suggested.isEmpty() ? QDir::homePath() : suggested);
    dialog.setNameFilters(
        {trace ? QCoreApplication::translate("TableFiles", "Журналы обмена (*.txt)")
               : QCoreApplication::translate("TableFiles", "Таблицы ДУ (*.rctable)"),
         QCoreApplication::translate("TableFiles", "Все файлы (*)")});
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(trace ? QStringLiteral("txt") : QStringLiteral("rctable"));
    if (!suggested.isEmpty())
        dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

/*
 * Reads and writes table files and turns their failures into short reasons. writeTableFile
 * replaces a file in full through QSaveFile and returns an empty string on success or the reason
 * for failure. readTableFile reads at most one byte beyond TableFileLimit and reports failure
 * through its bool and why. tableRefusal maps a parse fault to a lower-case reason that fits after
 * a colon. This desktopTableFileDialog offers only the table filter and caption.
 */
#include "TableFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString folderOf(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

} // namespace

QString desktopTableFileDialog(QWidget* parent, TableFileChoice choice, const QString& suggested)
{
    // Only Save opens a save dialog here; every other choice opens an existing-file dialog.
    const bool save = choice == TableFileChoice::Save;
    QFileDialog dialog(
        parent,
        save ? QCoreApplication::translate("TableFiles", "Сохранить таблицу в файл")
             : QCoreApplication::translate("TableFiles", "Загрузить таблицу из файла"),
        suggested.isEmpty() ? QDir::homePath() : suggested);
    dialog.setNameFilters({QCoreApplication::translate("TableFiles", "Таблицы ДУ (*.rctable)"),
                           QCoreApplication::translate("TableFiles", "Все файлы (*)")});
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("rctable"));
    if (!suggested.isEmpty())
        dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString writeTableFile(const QString& path, const std::string& text)
{
    // A folder is checked first so it gets its own reason instead of QSaveFile's open error.
    if (QFileInfo(path).isDir())
        return QCoreApplication::translate("TableFiles", "%1 — это папка")
            .arg(QDir::toNativeSeparators(path));
    // Unbuffered, so a short write shows here: Qt's commit() renames a file whose buffered
    // write came up short (a full disk) as if it were whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QCoreApplication::translate("TableFiles", "не удалось создать файл в папке %1 (%2)")
            .arg(folderOf(path), file.errorString());
    // The size is cast to qint64 so it compares directly with the value returned by write.
    const auto size = static_cast<qint64>(text.size());
    const qint64 written = file.write(text.data(), size);
    // A negative count is a write error; a smaller count is a short write, for example 100 of 300
    // bytes, which is reported with both numbers.
    if (written != size) {
        const QString why =
            written < 0 ? QCoreApplication::translate("TableFiles", "не удалось записать файл (%1)")
                              .arg(file.errorString())
                        : QCoreApplication::translate("TableFiles", "записано только %1 байт из %2 "
                                                                    "(нет места на диске?)")
                              .arg(written)
                              .arg(size);
        // cancelWriting makes the following commit discard the temporary file rather than rename
        // it over the target.
        file.cancelWriting();
        file.commit(); // removes the temporary file; the old file stays as it was
        return why;
    }
    // The rename over the old file happens here, so its failure is reported separately.
    if (!file.commit())
        return QCoreApplication::translate("TableFiles", "не удалось записать файл (%1)")
            .arg(file.errorString());
    return {};
}

bool readTableFile(const QString& path, std::string& text, QString& why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = QCoreApplication::translate("TableFiles", "не удалось открыть файл (%1)")
                  .arg(file.errorString());
        return false;
    }
    // Read one byte past the limit: the size of a device or a pipe says nothing.
    const QByteArray bytes = file.read(TableFileLimit + 1);
    // A read that returns limit plus one bytes proves the file is larger; the limit is shown in
    // whole KiB by integer division.
    if (bytes.size() > TableFileLimit) {
        why = QCoreApplication::translate("TableFiles", "это не файл таблицы: он больше %1 КиБ")
                  .arg(TableFileLimit / 1024);
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        why = QCoreApplication::translate("TableFiles", "не удалось прочитать файл (%1)")
                  .arg(file.errorString());
        return false;
    }
    // text is assigned only on success, so on any failure the caller's text keeps its earlier
    // contents.
    text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

QString tableRefusal(const rc::TableParseResult& parsed)
{
    // The output number is padded to two digits, for example 7 becomes 07.
    const QString output = QStringLiteral("%1").arg(parsed.output, 2, 10, QLatin1Char('0'));
    const QString field = QString::fromStdString(parsed.field);
    switch (parsed.fault) {
    // None breaks to the empty result at the end, as does any value outside the enum.
    case rc::TableFault::None:
        break;
    case rc::TableFault::Empty:
        return QCoreApplication::translate("TableFiles", "файл пуст");
    case rc::TableFault::NotText:
        return QCoreApplication::translate("TableFiles", "это не текст в кодировке UTF-8");
    case rc::TableFault::BadHeader:
        return QCoreApplication::translate("TableFiles", "ожидался заголовок «%1»")
            .arg(QLatin1String(rc::TableHeader));
    case rc::TableFault::MissingOutput:
        return QCoreApplication::translate("TableFiles", "нет строки выхода %1").arg(output);
    case rc::TableFault::FieldCount:
        return QCoreApplication::translate("TableFiles",
                                           "нужно четыре поля: номер выхода, код, действие, время");
    case rc::TableFault::WrongOutput:
        return QCoreApplication::translate("TableFiles", "ожидался номер выхода %1").arg(output);
    case rc::TableFault::BadCode:
        return QCoreApplication::translate("TableFiles", "ошибочный код кнопки «%1»").arg(field);
    case rc::TableFault::UnknownAction:
        return QCoreApplication::translate("TableFiles", "неизвестное действие «%1»").arg(field);
    case rc::TableFault::BadTime:
        return QCoreApplication::translate("TableFiles", "время должно быть от 1 до 16, а не «%1»")
            .arg(field);
    case rc::TableFault::ExtraLine:
        return QCoreApplication::translate("TableFiles", "лишняя строка после выхода 12");
    }
    return {};
}

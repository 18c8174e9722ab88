#include "TableFiles.h"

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
    const bool save = choice == TableFileChoice::Save;
    QFileDialog dialog(parent,
                       save ? QStringLiteral("Сохранить таблицу в файл")
                            : QStringLiteral("Загрузить таблицу из файла"),
                       suggested.isEmpty() ? QDir::homePath() : suggested);
    dialog.setNameFilters(
        {QStringLiteral("Таблицы ДУ (*.rctable)"), QStringLiteral("Все файлы (*)")});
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
    if (QFileInfo(path).isDir())
        return QStringLiteral("%1 — это папка").arg(QDir::toNativeSeparators(path));
    // Unbuffered, so a short write shows here: Qt's commit() renames a file whose buffered
    // write came up short (a full disk) as if it were whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("не удалось создать файл в папке %1 (%2)")
            .arg(folderOf(path), file.errorString());
    const auto size = static_cast<qint64>(text.size());
    const qint64 written = file.write(text.data(), size);
    if (written != size) {
        const QString why =
            written < 0 ? QStringLiteral("не удалось записать файл (%1)").arg(file.errorString())
                        : QStringLiteral("записано только %1 байт из %2 "
                                         "(нет места на диске?)")
                              .arg(written)
                              .arg(size);
        file.cancelWriting();
        file.commit(); // removes the temporary file; the old file stays as it was
        return why;
    }
    if (!file.commit())
        return QStringLiteral("не удалось записать файл (%1)").arg(file.errorString());
    return {};
}

bool readTableFile(const QString& path, std::string& text, QString& why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("не удалось открыть файл (%1)").arg(file.errorString());
        return false;
    }
    // Read one byte past the limit: the size of a device or a pipe says nothing.
    const QByteArray bytes = file.read(TableFileLimit + 1);
    if (bytes.size() > TableFileLimit) {
        why = QStringLiteral("это не файл таблицы: он больше %1 КиБ").arg(TableFileLimit / 1024);
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        why = QStringLiteral("не удалось прочитать файл (%1)").arg(file.errorString());
        return false;
    }
    text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

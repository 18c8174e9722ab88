#include "TableFiles.h"

#include "OutputNumber.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString folderOf(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

TableFileResult failed(const QString& why, TableFileFailure failure = TableFileFailure::NoAccess)
{
    TableFileResult result;
    result.failure = failure;
    result.why = why;
    return result;
}

TableFileResult succeeded()
{
    TableFileResult result;
    result.ok = true;
    return result;
}

// Opens the temporary file that will replace path; why it cannot, else nothing.
QString openForSave(QSaveFile& file, const QString& path, QIODevice::OpenMode mode)
{
    if (QFileInfo(path).isDir())
        return QCoreApplication::translate("TableFiles", "%1 — это папка")
            .arg(QDir::toNativeSeparators(path));
    if (!file.open(mode))
        return QCoreApplication::translate("TableFiles", "не удалось создать файл в папке %1 (%2)")
            .arg(folderOf(path), file.errorString());
    return {};
}

} // namespace

TableFileResult writeTableFile(const QString& path, const std::string& text)
{
    // Unbuffered, so a short write shows here: Qt's commit() renames a file whose buffered
    // write came up short (a full disk) as if it were whole.
    QSaveFile file(path);
    if (const QString why = openForSave(file, path, QIODevice::WriteOnly | QIODevice::Unbuffered);
        !why.isEmpty())
        return failed(why);
    const auto size = static_cast<qint64>(text.size());
    const qint64 written = file.write(text.data(), size);
    if (written != size) {
        const QString why =
            written < 0 ? QCoreApplication::translate("TableFiles", "не удалось записать файл (%1)")
                              .arg(file.errorString())
                        : QCoreApplication::translate("TableFiles", "записано только %1 байт из %2 "
                                                                    "(нет места на диске?)")
                              .arg(written)
                              .arg(size);
        file.cancelWriting();
        file.commit(); // removes the temporary file; the old file stays as it was
        return failed(why);
    }
    if (!file.commit())
        return failed(QCoreApplication::translate("TableFiles", "не удалось записать файл (%1)")
                          .arg(file.errorString()));
    return succeeded();
}

TableFileResult probeTableFile(const QString& path)
{
    QSaveFile probe(path);
    if (const QString why = openForSave(probe, path, QIODevice::WriteOnly); !why.isEmpty())
        return failed(why);
    probe.cancelWriting();
    return succeeded();
}

TableFileResult readTableFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QCoreApplication::translate("TableFiles", "не удалось открыть файл (%1)")
                          .arg(file.errorString()));
    // Read one byte past the limit: the size of a device or a pipe says nothing.
    const QByteArray bytes = file.read(TableFileLimit + 1);
    if (bytes.size() > TableFileLimit)
        return failed(
            QCoreApplication::translate("TableFiles", "это не файл таблицы: он больше %1 КиБ")
                .arg(TableFileLimit / 1024));
    if (file.error() != QFileDevice::NoError)
        return failed(QCoreApplication::translate("TableFiles", "не удалось прочитать файл (%1)")
                          .arg(file.errorString()));
    const rc::TableResult<rc::Table> parsed =
        rc::parseTable(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!parsed.ok) {
        TableFileResult refused = failed(tableRefusal(parsed), TableFileFailure::Refused);
        refused.line = parsed.line;
        refused.output = parsed.output;
        return refused;
    }
    TableFileResult result = succeeded();
    result.table = parsed.value;
    return result;
}

QString tableRefusal(rc::TableFault fault, int output, const std::string& field)
{
    const QString outputText = outputNumber(output);
    const QString fieldText = QString::fromStdString(field);
    switch (fault) {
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
        return QCoreApplication::translate("TableFiles", "нет строки выхода %1").arg(outputText);
    case rc::TableFault::FieldCount:
        return QCoreApplication::translate("TableFiles",
                                           "нужно четыре поля: номер выхода, код, действие, время");
    case rc::TableFault::WrongOutput:
        return QCoreApplication::translate("TableFiles", "ожидался номер выхода %1")
            .arg(outputText);
    case rc::TableFault::BadCode:
        return QCoreApplication::translate("TableFiles", "ошибочный код кнопки «%1»")
            .arg(fieldText);
    case rc::TableFault::UnknownAction:
        return QCoreApplication::translate("TableFiles", "неизвестное действие «%1»")
            .arg(fieldText);
    case rc::TableFault::BadTime:
        return QCoreApplication::translate("TableFiles", "время должно быть от 1 до 16, а не «%1»")
            .arg(fieldText);
    case rc::TableFault::ExtraLine:
        return QCoreApplication::translate("TableFiles", "лишняя строка после выхода 12");
    }
    return {};
}

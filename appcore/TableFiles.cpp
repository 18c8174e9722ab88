/*
 * Saves, probes and loads table files and reports each outcome in one TableFileResult. A save
 * hands the text's bytes to saveFile and passes on its ownership note. A probe opens a QSaveFile
 * at the path and then cancels it. A load reads at most one byte past the limit, rejects anything
 * larger, and hands the rest to rc::parseTable. Every failure carries a translated reason; a parse
 * refusal also carries its line and output, and tableRefusal turns the parser's fault into those
 * words.
 */
#include "TableFiles.h"

#include "FileSafety.h"
#include "OutputNumber.h"
#include "ShownText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// ok stays false here. The kind defaults to NoAccess, and only a parse refusal in readTableFile
// passes Refused.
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

} // namespace

TableFileResult writeTableFile(const QString& path, const std::string& text)
{
    // The string's bytes go over unchanged, with their size cast to qsizetype; no encoding is
    // converted here.
    const SavedFile saved =
        saveFile(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    if (!saved.done)
        return failed(saved.why);
    TableFileResult result = succeeded();
    // Ownership is copied onto a successful result, so a save that lost the old owner or group
    // still counts as ok and says what changed.
    result.ownership = saved.ownership;
    return result;
}

TableFileResult probeTableFile(const QString& path)
{
    // When replaceRefusal returns non-empty text, the probe stops before any file is opened, and
    // that text becomes the reason.
    if (const QString refusal = replaceRefusal(path); !refusal.isEmpty())
        return failed(refusal);
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly)) {
        // The two faults a person makes in naming the folder, in the program's own words.
        const QFileInfo folder(QFileInfo(path).absolutePath());
        // The folder is checked before the save file's own error. For "/a/b/t.txt", where /a/b is
        // a plain file, exists() holds but isDir() fails, so the not-a-folder words are chosen.
        const QString why =
            !folder.exists() ? QCoreApplication::translate("SystemWords", "такой папки нет")
            : !folder.isDir() ? QCoreApplication::translate("SystemWords", "это не папка")
                              : probe.errorString();
        return failed(
            QCoreApplication::translate("TableFiles", "не удалось создать файл в папке %1 (%2)")
                .arg(shownText(QDir::toNativeSeparators(folder.filePath())), why));
    }
    // Without a commit, nothing replaces path, so whatever path held stays as it was.
    probe.cancelWriting();
    return succeeded();
}

TableFileResult readTableFile(const QString& path)
{
    // One byte past the limit: the size of a file says nothing until it is read.
    const PlainRead read = readPlainFile(path, TableFileLimit + 1);
    // Every read fault returns here. Only Fault::None goes on to the size check and the parse.
    switch (read.fault) {
    case PlainRead::Fault::None:
        break;
    case PlainRead::Fault::Open:
        return failed(QCoreApplication::translate("TableFiles", "не удалось открыть файл (%1)")
                          .arg(read.why));
    case PlainRead::Fault::NotPlain:
        return failed(read.why);
    case PlainRead::Fault::Read:
        return failed(QCoreApplication::translate("TableFiles", "не удалось прочитать файл (%1)")
                          .arg(read.why));
    }
    const QByteArray& bytes = read.bytes;
    // With the limit at 65536, a read that returns 65537 bytes shows the file is larger. A file of
    // exactly 65536 bytes passes. The message shows 65536 / 1024 = 64.
    if (bytes.size() > TableFileLimit)
        return failed(
            QCoreApplication::translate("TableFiles", "это не файл таблицы: он больше %1 КиБ")
                .arg(TableFileLimit / 1024));
    // Bytes that are not UTF-8 are left to the parser, which reports them as TableFault::NotText.
    const rc::TableResult<rc::Table> parsed =
        rc::parseTable(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!parsed.ok) {
        TableFileResult refused = failed(tableRefusal(parsed), TableFileFailure::Refused);
        refused.line = parsed.line;
        refused.output = parsed.output;
        return refused;
    }
    TableFileResult result = succeeded();
    // The table is filled only on success; a failed result keeps a default-built table.
    result.table = parsed.value;
    return result;
}

// outputNumber and shownText are computed up front, even for faults whose sentence uses neither.
QString tableRefusal(rc::TableFault fault, int output, const std::string& field)
{
    const QString outputText = outputNumber(output);
    const QString fieldText = shownText(QString::fromStdString(field));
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
    // Reached for TableFault::None and for any value outside the enum, giving an empty string.
    return {};
}

#include "FileSafety.h"

#include "ShownText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

QString systemWord(DWORD error)
{
    return qt_error_string(static_cast<int>(error));
}

// Why an open handle is no plain file (a device such as NUL or COM1, a pipe); empty when it is.
QString refusalOf(const QString& path, HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
        if (GetFileInformationByHandle(handle, &info) &&
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return folderText(path);
        return {};
    case FILE_TYPE_CHAR:
        return notPlainText(path, FileKind::Device);
    case FILE_TYPE_PIPE:
        return notPlainText(path, FileKind::Fifo);
    default:
        return notPlainText(path, FileKind::Other);
    }
}

// Opens path for the given access; a device or a pipe is refused with why set, and opened tells
// whether the open itself worked.
HANDLE openPlain(const QString& path, DWORD access, DWORD disposition, QString& why,
                 bool* opened = nullptr)
{
    const HANDLE handle = CreateFileW(native(path).c_str(), access,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened)
        *opened = handle != INVALID_HANDLE_VALUE;
    if (handle == INVALID_HANDLE_VALUE) {
        why = systemWord(GetLastError());
        return INVALID_HANDLE_VALUE;
    }
    why = refusalOf(path, handle);
    if (!why.isEmpty()) {
        CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

SavedFile failedSave(const QString& why)
{
    SavedFile result;
    result.why = why;
    return result;
}

} // namespace

// Windows links need a privilege to make; they are followed as the system follows them.
QString replaceRefusal(const QString& path)
{
    // Looked at without reading or writing: folders open only with backup semantics.
    const HANDLE handle =
        CreateFileW(native(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    const QString why = refusalOf(path, handle);
    CloseHandle(handle);
    return why;
}

SavedFile saveFile(const QString& path, const QByteArray& bytes)
{
    const QString refusal = replaceRefusal(path);
    if (!refusal.isEmpty())
        return failedSave(refusal);
    // Unbuffered, so a short write shows here: Qt's commit() renames a file whose buffered
    // write came up short (a full disk) as if it were whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failedSave(
            QCoreApplication::translate("TableFiles", "не удалось создать файл в папке %1 (%2)")
                .arg(shownText(QDir::toNativeSeparators(QFileInfo(path).absolutePath())),
                     file.errorString()));
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        const QString why =
            written < 0 ? QCoreApplication::translate("TableFiles", "не удалось записать файл (%1)")
                              .arg(file.errorString())
                        : QCoreApplication::translate("TableFiles", "записано только %1 байт из %2 "
                                                                    "(нет места на диске?)")
                              .arg(QString::number(written), QString::number(bytes.size()));
        file.cancelWriting();
        file.commit(); // removes the temporary file; the old file stays as it was
        return failedSave(why);
    }
    if (!file.commit())
        return failedSave(QCoreApplication::translate("TableFiles", "не удалось записать файл (%1)")
                              .arg(file.errorString()));
    SavedFile saved;
    saved.done = true;
    return saved;
}

PlainRead readPlainFile(const QString& path, qint64 limit)
{
    PlainRead result;
    bool opened = false;
    const HANDLE handle = openPlain(path, GENERIC_READ, OPEN_EXISTING, result.why, &opened);
    if (handle == INVALID_HANDLE_VALUE) {
        result.fault = opened ? PlainRead::Fault::NotPlain : PlainRead::Fault::Open;
        return result;
    }
    QByteArray bytes(static_cast<int>(limit), '\0');
    qint64 got = 0;
    while (got < limit) {
        DWORD n = 0;
        if (!ReadFile(handle, bytes.data() + got, static_cast<DWORD>(limit - got), &n, nullptr)) {
            result.fault = PlainRead::Fault::Read;
            result.why = systemWord(GetLastError());
            CloseHandle(handle);
            return result;
        }
        if (n == 0)
            break;
        got += n;
    }
    CloseHandle(handle);
    bytes.truncate(static_cast<int>(got));
    result.bytes = bytes;
    return result;
}

bool openPlainForAppend(QFile& file, QString& why)
{
    const HANDLE handle = openPlain(file.fileName(), FILE_APPEND_DATA, OPEN_ALWAYS, why);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_APPEND | _O_WRONLY);
    if (fd < 0) {
        why = systemWord(ERROR_TOO_MANY_OPEN_FILES);
        CloseHandle(handle);
        return false;
    }
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        why = file.errorString();
        _close(fd);
        return false;
    }
    return true;
}

bool sameFile(const QString& a, const QString& b)
{
    if (QDir::cleanPath(QFileInfo(a).absoluteFilePath())
            .compare(QDir::cleanPath(QFileInfo(b).absoluteFilePath()), Qt::CaseInsensitive) == 0)
        return true;
    const auto identity = [](const QString& path, BY_HANDLE_FILE_INFORMATION& info) {
        const HANDLE handle = CreateFileW(
            native(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        const bool known = GetFileInformationByHandle(handle, &info);
        CloseHandle(handle);
        return known;
    };
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return identity(a, first) && identity(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

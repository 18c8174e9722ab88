// The file-safety helper on Windows: each path is looked at through a handle that may read only
// its attributes (a device name is refused at once), then reopened and checked to be the same
// file; a save writes a temporary file beside the target, flushes it and moves it over.
#include "FileSafety.h"

#include "ShownText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <utility>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// Names tried for a new file: NAME, NAME-2 and so on up to this.
constexpr int NameTries = 10000;
// Looks taken again when a file is made at a name while it is looked at.
constexpr int LookTries = 3;

std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

QString systemWord(DWORD error)
{
    return qt_error_string(static_cast<int>(error));
}

// A handle, closed with its owner.
class Handle
{
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    ~Handle()
    {
        if (valid())
            CloseHandle(m_handle);
    }
    Handle(Handle&& other) noexcept : m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE))
    {}
    Handle& operator=(Handle&& other) noexcept
    {
        std::swap(m_handle, other.m_handle);
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }
    HANDLE release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }

private:
    HANDLE m_handle;
};

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens what is at the full path itself: a link is not followed.
Handle openAt(const std::wstring& full, DWORD access, DWORD disposition, DWORD flags = 0)
{
    return Handle(CreateFileW(full.c_str(), access, ShareAll, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | flags,
                              nullptr));
}

// What is at a name, found before anything is opened for reading or writing: the full path
// first (GetFullPathNameW makes COM1, NUL or LPT1 in any folder \\.\COM1, refused without an
// open), then a handle without access to the file at that path, never to a link's target.
struct Look
{
    std::wstring full;
    BY_HANDLE_FILE_INFORMATION info{};
    bool there = false;   // a plain file is there
    bool missing = false; // nothing there: a file may be made
    QString refusal;      // the whole refusal
    DWORD error = 0;      // a look that failed otherwise
};

bool sameNode(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// Why the open handle is no plain file (a device, a pipe, a folder, a link); empty when it is.
QString refusalOf(const QString& path, HANDLE handle, BY_HANDLE_FILE_INFORMATION& info)
{
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
        break;
    case FILE_TYPE_CHAR:
        return notPlainText(path, FileKind::Device);
    case FILE_TYPE_PIPE:
        return notPlainText(path, FileKind::Fifo);
    default:
        return notPlainText(path, FileKind::Other);
    }
    if (!GetFileInformationByHandle(handle, &info))
        return notPlainText(path, FileKind::Other);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return folderText(path);
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
        GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT))
        return notPlainText(path, FileKind::Link); // its target is not looked at
    return {};
}

Look lookAt(const QString& path)
{
    Look look;
    const std::wstring name = native(path);
    const DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    look.full.resize(size);
    const DWORD made =
        size == 0 ? 0 : GetFullPathNameW(name.c_str(), size, look.full.data(), nullptr);
    if (made == 0 || made >= size) {
        look.error = GetLastError();
        return look;
    }
    look.full.resize(made);
    if (look.full.rfind(L"\\\\.\\", 0) == 0) {
        look.refusal = notPlainText(path, FileKind::Device);
        return look;
    }
    const Handle handle =
        openAt(look.full, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (!handle.valid()) {
        look.error = GetLastError();
        look.missing = look.error == ERROR_FILE_NOT_FOUND;
        if (look.missing)
            look.error = 0;
        return look;
    }
    look.refusal = refusalOf(path, handle.get(), look.info);
    look.there = look.refusal.isEmpty();
    return look;
}

// The plain file looked at, opened with access; the very file, or why not.
Handle reopen(const QString& path, const Look& look, DWORD access, QString& why)
{
    Handle handle = openAt(look.full, access, OPEN_EXISTING);
    if (!handle.valid()) {
        why = systemWord(GetLastError());
        return handle;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    why = refusalOf(path, handle.get(), info);
    if (why.isEmpty() && !sameNode(info, look.info))
        why = notPlainText(path, FileKind::Changed);
    return why.isEmpty() ? std::move(handle) : Handle();
}

// Someone made the file read-only on purpose.
QString protectionOf(const QString& path, const Look& look)
{
    return (look.info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? writeProtectedText(path)
                                                                  : QString();
}

SavedFile failedSave(const QString& why)
{
    SavedFile result;
    result.why = why;
    return result;
}

QString folderFailure(const QString& path, DWORD error)
{
    return QCoreApplication::translate("TableFiles", "не удалось создать файл в папке %1 (%2)")
        .arg(shownText(QDir::toNativeSeparators(QFileInfo(path).absolutePath())),
             systemWord(error));
}

QString writeFailure(DWORD error)
{
    return QCoreApplication::translate("TableFiles", "не удалось записать файл (%1)")
        .arg(systemWord(error));
}

// A temporary file beside the target, made new (DELETE: it may be made to go on its close); its
// name in temporary.
Handle makeTemporary(const QString& target, QString& temporary, DWORD flags = 0)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = QFileInfo(target).absoluteFilePath() +
                    QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                              QLatin1Char('0'));
        Handle handle = openAt(native(temporary), GENERIC_WRITE | DELETE, CREATE_NEW, flags);
        if (handle.valid() || GetLastError() != ERROR_FILE_EXISTS)
            return handle;
    }
    return Handle();
}

// Writes all of bytes and puts them on disk; empty when done, else why not.
QString writeAll(HANDLE handle, const QByteArray& bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        DWORD n = 0;
        if (!WriteFile(handle, bytes.constData() + written,
                       static_cast<DWORD>(std::min<qint64>(bytes.size() - written, 1 << 30)), &n,
                       nullptr) ||
            n == 0) {
            const DWORD error = GetLastError();
            if (written > 0 || error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
                return QCoreApplication::translate(
                           "TableFiles", "записано только %1 байт из %2 (нет места на диске?)")
                    .arg(QString::number(written), QString::number(bytes.size()));
            return writeFailure(error);
        }
        written += n;
    }
    return FlushFileBuffers(handle) ? QString() : writeFailure(GetLastError());
}

} // namespace

QString replaceRefusal(const QString& path)
{
    const Look look = lookAt(path);
    if (!look.refusal.isEmpty())
        return look.refusal;
    return look.there ? protectionOf(path, look) : QString();
}

QString saveRefusal(const QString& path)
{
    if (const QString refusal = replaceRefusal(path); !refusal.isEmpty())
        return refusal;
    QString temporary;
    const Handle probe = makeTemporary(path, temporary, FILE_FLAG_DELETE_ON_CLOSE);
    return probe.valid() ? QString() : folderFailure(path, GetLastError());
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
    saved.path = path;
    return saved;
}

SavedFile saveNewFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo named(path);
    QString temporary;
    Handle handle = makeTemporary(path, temporary);
    if (!handle.valid())
        return failedSave(folderFailure(path, GetLastError()));
    QString why = writeAll(handle.get(), bytes);
    CloseHandle(handle.release());
    // A move that may not replace: a name taken, by whatever program or machine, is passed by.
    QString written;
    for (int n = 1; why.isEmpty() && written.isEmpty() && n <= NameTries; ++n) {
        const QString candidate = numberedFileName(named, n);
        if (MoveFileExW(native(temporary).c_str(), native(candidate).c_str(),
                        MOVEFILE_WRITE_THROUGH)) {
            written = candidate;
            break;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            why = writeFailure(error);
    }
    if (why.isEmpty() && written.isEmpty())
        why = writeFailure(ERROR_FILE_EXISTS);
    if (!why.isEmpty()) {
        DeleteFileW(native(temporary).c_str());
        return failedSave(why);
    }
    SavedFile saved;
    saved.done = true;
    saved.path = written;
    return saved;
}

PlainRead readPlainFile(const QString& path, qint64 limit)
{
    PlainRead result;
    const Look look = lookAt(path);
    if (!look.refusal.isEmpty()) {
        result.fault = PlainRead::Fault::NotPlain;
        result.why = look.refusal;
        return result;
    }
    if (!look.there) {
        result.fault = PlainRead::Fault::Open;
        result.why = systemWord(look.missing ? ERROR_FILE_NOT_FOUND : look.error);
        return result;
    }
    const Handle handle = reopen(path, look, GENERIC_READ, result.why);
    if (!handle.valid()) {
        result.fault = PlainRead::Fault::NotPlain;
        return result;
    }
    QByteArray bytes(static_cast<int>(limit), '\0');
    qint64 got = 0;
    while (got < limit) {
        DWORD n = 0;
        if (!ReadFile(handle.get(), bytes.data() + got, static_cast<DWORD>(limit - got), &n,
                      nullptr)) {
            result.fault = PlainRead::Fault::Read;
            result.why = systemWord(GetLastError());
            return result;
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(static_cast<int>(got));
    result.bytes = bytes;
    return result;
}

bool openPlainForAppend(QFile& file, QString& why)
{
    const QString path = file.fileName();
    Handle handle;
    for (int attempt = 0; !handle.valid() && attempt < LookTries; ++attempt) {
        const Look look = lookAt(path);
        why = look.refusal.isEmpty() && look.there ? protectionOf(path, look) : look.refusal;
        if (!why.isEmpty())
            return false;
        if (look.there) {
            handle = reopen(path, look, FILE_APPEND_DATA, why);
            if (!handle.valid())
                return false;
        } else if (look.missing) {
            // Made new, never over a file put there meanwhile.
            handle = openAt(look.full, FILE_APPEND_DATA, CREATE_NEW);
            if (!handle.valid() && GetLastError() != ERROR_FILE_EXISTS) {
                why = systemWord(GetLastError());
                return false;
            }
        } else {
            why = systemWord(look.error);
            return false;
        }
    }
    if (!handle.valid()) {
        why = notPlainText(path, FileKind::Changed);
        return false;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), _O_APPEND | _O_WRONLY);
    if (fd < 0) {
        why = systemWord(ERROR_TOO_MANY_OPEN_FILES);
        return false;
    }
    handle.release(); // the descriptor owns it now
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
    // Only plain files are looked at: a device name is no file to compare.
    const Look first = lookAt(a);
    const Look second = lookAt(b);
    return first.there && second.there && sameNode(first.info, second.info);
}

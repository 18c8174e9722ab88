// The files a person names, handled so that no open blocks and nothing but a plain file is
// replaced: the save, the read and the append that every program uses, and the few system calls
// they need (POSIX in FileSafetyPosix.cpp, Win32 in FileSafetyWin32.cpp).
#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// Why path may not be replaced by a save, in the person's language; empty when it may: it is
// missing or a plain file, reached only through symbolic links that the kernel's
// protected_symlinks rule would follow (outside a sticky world-writable folder, or owned by the
// user, or by the folder's owner). A folder has its own word.
QString replaceRefusal(const QString& path);

struct SavedFile
{
    bool done = false;
    QString why;       // when not done, in the person's language
    QString ownership; // when done but the old owner or group could not be kept, what changed
};

// Writes bytes to path (through its links, as replaceRefusal allows) by a temporary file in the
// same folder that replaces it only once it is whole and on disk, so a failure keeps any old
// file intact. The new file keeps the old one's permissions, and its owner and group where the
// user may set them.
SavedFile saveFile(const QString& path, const QByteArray& bytes);

struct PlainRead
{
    enum class Fault
    {
        None,
        Open,     // why: the system's word
        NotPlain, // why: the whole refusal
        Read,     // why: the system's word
    };
    Fault fault = Fault::None;
    QByteArray bytes;
    QString why;

    bool done() const { return fault == Fault::None; }
};

// Reads up to limit bytes of path, opened without blocking and only when it is a plain file:
// a FIFO, a device or a socket is refused at once.
PlainRead readPlainFile(const QString& path, qint64 limit);

// Opens file (named already) for appending, made when missing, without blocking and only when it
// is a plain file; false with why set when not. Qt forgets the name of a file opened so.
bool openPlainForAppend(QFile& file, QString& why);

// True when a and b name the same file: the same device and file number, or the same path.
bool sameFile(const QString& a, const QString& b);

// What a path is when it is no plain file.
enum class FileKind
{
    Device,
    Fifo,
    Socket,
    OthersLink, // a link protected_symlinks would not follow
    Other,
};

// "PATH is a device, not a plain file": the one refusal of every reader and writer above (a
// folder keeps its own words, folderText).
QString notPlainText(const QString& path, FileKind kind);
QString folderText(const QString& path);

// The files a person names, handled so that nothing is opened before it is known to be a plain
// file, no open blocks, and nothing but a plain file that is not write-protected is replaced: the
// save, the read and the append that every program uses, and the few system calls they need
// (POSIX in FileSafetyPosix.cpp, Win32 in FileSafetyWin32.cpp).
#pragma once

#include <QByteArray>
#include <QString>

class QFile;
class QFileInfo;

// A file name as the system holds it (on Linux any bytes but NUL and '/'), and back: bytes that
// are no UTF-8 are carried in the text as U+DC80 to U+DCFF, which shownText shows as \xNN, so
// that the name opens as given. Windows names are UTF-16 already.
QString fileNameFromBytes(const QByteArray& bytes);
QByteArray fileNameBytes(const QString& name);

// Why path may not be replaced by a save, in the person's language; empty when it may: it is
// missing or a plain file that is not write-protected, reached only through symbolic links that
// the kernel's protected_symlinks rule would follow (outside a sticky world-writable folder, or
// owned by the user, or by the folder's owner). A folder has its own word. Nothing at path is
// opened for reading or writing to find out.
QString replaceRefusal(const QString& path);

// replaceRefusal, then a temporary file made beside path and removed again: whether a save could
// be done, tried without touching what path holds.
QString saveRefusal(const QString& path);

struct SavedFile
{
    bool done = false;
    QString why;       // when not done, in the person's language
    QString ownership; // when done but the old owner or group could not be kept, what changed
    QString path;      // when done, the file written (saveNewFile may take another name)
};

// Writes bytes to path (through its links, as replaceRefusal allows) by a temporary file in the
// same folder that replaces it only once it is whole and on disk, so a failure keeps any old
// file intact. The new file keeps the old one's permissions, and its owner and group where the
// user may set them.
SavedFile saveFile(const QString& path, const QByteArray& bytes);

// Writes bytes as a new file, never over one that is there, also against other programs and
// machines writing into the same folder: the whole file is claimed at path, or, when that is
// taken, at NAME-2.EXT, NAME-3.EXT and so on; the result's path names the one written.
SavedFile saveNewFile(const QString& path, const QByteArray& bytes);
// The n-th name saveNewFile tries (from 1), absolute: the name itself, then NAME-n.EXT.
QString numberedFileName(const QFileInfo& named, int n);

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

// Reads up to limit bytes of path, opened only once it is known to be a plain file: a FIFO, a
// device or a socket is refused without ever being opened for reading.
PlainRead readPlainFile(const QString& path, qint64 limit);

// Opens file (named already) for appending, made when missing, only once it is known to be a plain
// file that is not write-protected; false with why set when not. Qt forgets the name of a file
// opened so.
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
    Changed,    // another file, or a link, put in its place while it was being opened
    Link,       // a Windows link, whose target is not looked at
    Other,
};

// "PATH is a device, not a plain file": the one refusal of every reader and writer above (a
// folder keeps its own words, folderText).
QString notPlainText(const QString& path, FileKind kind);
QString folderText(const QString& path);
// "PATH is write-protected": a save or append refuses a file someone made read-only.
QString writeProtectedText(const QString& path);

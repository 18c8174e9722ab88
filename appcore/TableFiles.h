// Table files on disk, for every program that keeps a table in one: written atomically, read
// with a size limit and checked, and why one was refused, in the person's language.
#pragma once

#include "TableFile.h"

#include <QString>

#include <string>

// A table file is a few hundred bytes; anything this big is not one.
constexpr qint64 TableFileLimit = 64 * 1024;

// Why a table file's save or load did not succeed.
enum class TableFileFailure
{
    None,
    NoAccess, // the file could not be written, or not read at all
    Refused,  // the file was read, but it is not a table: `line` names its first bad line
};

// What became of a table file's save or load: ok, or why not, in the person's language.
struct TableFileResult
{
    bool ok = false;
    TableFileFailure failure = TableFileFailure::None;
    int line = 0;   // the first bad line, for Refused
    int output = 0; // the output the refused line is for, or 0 when it is for none
    QString why;
    QString ownership; // a save done, but without the old file's owner or group: what changed
    rc::Table table;   // the rows a load read, when ok
};

// Writes text to path through a temporary file in the same folder that replaces path only once
// it is complete, so a failure or a crash never leaves half a file and keeps any old one; a path
// that is no plain file (a device, a FIFO, another user's link in a shared folder) is refused.
TableFileResult writeTableFile(const QString& path, const std::string& text);

// Whether writeTableFile could make a file at path, tried without touching what path holds: a
// temporary file beside it, which goes again. Refused as writeTableFile refuses.
TableFileResult probeTableFile(const QString& path);

// Reads path whole, refusing anything bigger than TableFileLimit, and checks it as a table.
TableFileResult readTableFile(const QString& path);

// Why a table was refused, in the person's language.
QString tableRefusal(rc::TableFault fault, int output, const std::string& field);
template <typename T> QString tableRefusal(const rc::TableResult<T>& refused)
{
    return tableRefusal(refused.fault, refused.output, refused.field);
}

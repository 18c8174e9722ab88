// Table files on disk, for every program that keeps a table in one: written atomically, read
// with a size limit and checked, and why one was refused, in the person's language.
#pragma once

#include "TableFile.h"

#include <QString>

#include <string>

// A table file is a few hundred bytes; anything this big is not one.
constexpr qint64 TableFileLimit = 64 * 1024;

// What became of a table file's save or load: done, or why not, in the person's language. A
// file that was read but refused names its first bad line; a file that could not be written or
// read at all names none (line 0).
struct TableFileResult
{
    bool done = false;
    int line = 0;
    QString why;
    rc::Table table; // the rows a load read, when done
};

// Writes text to path through a temporary file in the same folder that replaces path only once
// it is complete, so a failure or a crash never leaves half a file and keeps any old one.
TableFileResult writeTableFile(const QString& path, const std::string& text);

// Reads path whole, refusing anything bigger than TableFileLimit, and checks it as a table.
TableFileResult readTableFile(const QString& path);

// Why a table was refused, in the person's language.
QString tableRefusal(rc::TableFault fault, int output, const std::string& field);
template <typename T> QString tableRefusal(const rc::TableResult<T>& refused)
{
    return tableRefusal(refused.fault, refused.output, refused.field);
}

// The table file on disk, for the window's save and load buttons: choosing the file, writing it
// atomically, and reading it with a size limit.
#pragma once

#include "TableFile.h"

#include <QString>

#include <functional>
#include <string>

class QWidget;

enum class TableFileChoice
{
    Save,
    Load,
};

// Asks for the file to save to or load from; an empty path means the person cancelled.
// suggested is the file used last, if any.
using TableFileDialog =
    std::function<QString(QWidget* parent, TableFileChoice choice, const QString& suggested)>;

// The desktop's file dialog, for table files (*.rctable) or any file.
QString desktopTableFileDialog(QWidget* parent, TableFileChoice choice, const QString& suggested);

// A table file is a few hundred bytes; anything this big is not one.
constexpr qint64 TableFileLimit = 64 * 1024;

// Writes text to path through a temporary file in the same folder that replaces path only once
// it is complete, so a failure or a crash never leaves half a file and keeps any old one.
// Returns an empty string on success, else why it failed (in the person's language).
QString writeTableFile(const QString& path, const std::string& text);

// Why a table file was refused, in the person's language.
QString tableRefusal(const rc::TableParseResult& parsed);

// Reads path whole into text. False, with why (in the person's language), when it cannot be read or
// is bigger than TableFileLimit.
bool readTableFile(const QString& path, std::string& text, QString& why);

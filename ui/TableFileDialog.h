// Choosing the table file that the window's save and load buttons write or read.
#pragma once

#include <QString>

#include <functional>

class QWidget;

enum class TableFileChoice
{
    Save,
    Load,
    SaveTrace, // the trace of the line, a text file
    SaveSheet, // the settings sheet, a PDF file
};

// Asks for the file to save to or load from; an empty path means the person cancelled.
// suggested is the file used last, if any.
using TableFileDialog =
    std::function<QString(QWidget* parent, TableFileChoice choice, const QString& suggested)>;

// The desktop's file dialog, for table files (*.rctable), trace files (*.txt), settings sheets
// (*.pdf), or any file.
QString desktopTableFileDialog(QWidget* parent, TableFileChoice choice, const QString& suggested);

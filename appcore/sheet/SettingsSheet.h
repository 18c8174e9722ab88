// The settings sheet: one A4 page in PDF that says which remote button does what on which
// output, to hand over or take to the site. Drawn in the faces the program carries (a Cyrillic
// sans and a monospaced one, built in as a resource), never the system's, so that its text reads
// back the same on every system. Needs a QGuiApplication (any platform with fonts).
#pragma once

#include "TableFile.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

struct SheetContent
{
    rc::Table table;         // the rows as the write would send them
    QString port;            // the chosen port, empty when none
    QString portDescription; // what the system tells of it, empty when nothing
    QDateTime made;          // when the sheet is made, as its date and time say
};

struct SheetResult
{
    bool done = false;
    QByteArray pdf;
    QString why; // when not done, in the person's language
};

// The sheet in the interface's language.
SheetResult settingsSheetPdf(const SheetContent& content);

// The file name a save suggests: "лист-настроек-YYYY-MM-DD.pdf", in the interface's language.
QString settingsSheetFileName(const QDate& day);

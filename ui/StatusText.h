// What the status line says, briefly, of what the tool did and what happened: the port, the read
// and write commands, learned codes, saved and loaded tables, and the last failure. Teller shows
// each text.
#pragma once

#include "ReadWatch.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

class StatusText
{
    Q_DECLARE_TR_FUNCTIONS(StatusText)

public:
    static QString portClosedAtStart();
    static QString portOpened(const QString& name);
    static QString portClosed(const QString& name);
    static QString portNotOpen(); // a command that needs the open port
    static QString portListKept(const QString& why);
    // A port came or went; brief says what it is, or is empty.
    static QString portPlugged(const QString& name, const QString& brief);
    static QString portUnplugged(const QString& name);

    static QString readRequested();
    // The read request went out while a comparison waited: its reply will be applied.
    static QString readRequestedComparisonDropped();
    static QString noAnswer(ReadWatch::Purpose purpose);
    static QString settingsRead(ReadWatch::Reply reply);
    // The read replaced rows that were in neither the receiver nor a file: Ctrl+Z brings them
    // back.
    static QString settingsReadOverUnkept(ReadWatch::Reply reply);

    static QString comparisonRequested();
    // F6 while a request still waits for its reply: nothing sent.
    static QString comparisonRefused();
    // The outputs (1 to 12, in order) that differ; none when the receiver holds the rows.
    static QString compared(const std::vector<int>& differing, ReadWatch::Reply reply);

    // Typing in output n's action or time selector ended on a text that names no item.
    static QString actionNotSelected(int output);
    static QString timeNotSelected(int output);

    static QString writeRefused(int output);
    static QString writeCancelled();
    static QString frameWritten(int bytes);

    // output 1 to 12, or 0 when no code field had the focus.
    static QString codeLearned(const QString& code, int output);

    // ownership: what changed when the old file's owner or group could not be kept.
    static QString tableSaved(const QString& path, const QString& ownership = {});
    static QString tableNotSaved(const QString& why);
    static QString traceSaved(const QString& path, int lines);
    static QString traceNotSaved(const QString& why);
    static QString sheetSaved(const QString& path, const QString& ownership = {});
    static QString sheetNotSaved(const QString& why);
    static QString tableLoaded(const QString& path);
    static QString tableRefused(const QString& path, int line);
    static QString tableNotLoaded(const QString& why);

    // A step of the table taken back or done again ("считывание из приёмника").
    static QString undone(const QString& step);
    static QString redone(const QString& step);

    // The message of a failure, as the error box shows it.
    static QString failure(const QString& message);
};

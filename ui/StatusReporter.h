// Says in the status bar, briefly, what the tool did and what happened: the port, the read and
// write commands, learned codes, saved and loaded tables, and the last failure. Each method
// replaces the previous text; one too long for the bar is shortened.
#pragma once

#include "ReadWatch.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

class QLabel;
class QStatusBar;

class StatusReporter
{
    Q_DECLARE_TR_FUNCTIONS(StatusReporter)

public:
    explicit StatusReporter(QStatusBar* bar);

    void portClosedAtStart();
    void portOpened(const QString& name);
    void portClosed(const QString& name);
    void portNotOpen(); // a command that needs the open port
    void portListKept(const QString& why);
    // A port came or went; brief says what it is, or is empty.
    void portPlugged(const QString& name, const QString& brief);
    void portUnplugged(const QString& name);

    void readRequested();
    // The read request went out while a comparison waited: its reply will be applied.
    void readRequestedComparisonDropped();
    void noAnswer(ReadWatch::Purpose purpose);
    void settingsRead(ReadWatch::Reply reply);

    void comparisonRequested();
    // F6 while a request still waits for its reply: nothing sent.
    void comparisonRefused();
    // The outputs (1 to 12, in order) that differ; none when the receiver holds the rows.
    void compared(const std::vector<int>& differing, ReadWatch::Reply reply);

    // Typing in output n's action or time selector ended on a text that names no item.
    void actionNotSelected(int output);
    void timeNotSelected(int output);

    void writeRefused(int output);
    void writeCancelled();
    void frameWritten(int bytes);

    // output 1 to 12, or 0 when no code field had the focus.
    void codeLearned(const QString& code, int output);

    // ownership: what changed when the old file's owner or group could not be kept.
    void tableSaved(const QString& path, const QString& ownership = {});
    void tableNotSaved(const QString& why);
    void tableLoaded(const QString& path);
    void tableRefused(const QString& path, int line);
    void tableNotLoaded(const QString& why);

    // The message of a failure, as the error box shows it.
    void failure(const QString& message);

    QString text() const;

private:
    void show(const QString& text);

    QStatusBar* m_bar;
    QLabel* m_text; // owned by the bar
};

// The texts the window and the console program both tell the person, made here so that both say
// the same in every language, and the rule by which each tells a failure.
//
// How a failure reaches the person, layer by layer:
// - LineFailure (serial/SerialLine.h): the step of a serial line that failed, returned by the
//   line (Qt SerialPort on Linux, Win32 on Windows, a test line); never shown as it is.
// - Diagnosis (serial/OpenDiagnosis.h): why a port would not open, as far as the system's own
//   data tells (group, holder, other ports); details and a short form, never a message alone.
// - ESerialError (serial/BCPort.h): the serial layer's one exception. TBComPort turns each
//   LineFailure into its message and throws it with the Diagnosis beside it; a port lost while
//   open is told instead by the signal TBComPort::failed with the same kind of message.
// - Failure (ui/ErrorGuard.h): a failure as the window tells it. runGuarded catches what a
//   handler throws and the window shows it in the standard error box, as failureSentence()
//   words it, with the details beneath; the short form goes to the status line.
// - CliFailure (cli/Failure.h): how a console command ends: an exit status and one line. Thrown
//   by the commands and caught once in the start-up, which writes the line on standard error;
//   an ESerialError caught there is failureSentence() of its message with the port's status.
// Table files throw nothing: rc::TableResult (protocol/TableFile.h) and TableFileResult
// (appcore/TableFiles.h) say ok or why not, and the window (a box and the status line) or the
// console (a CliFailure) tells it with the texts below.
#pragma once

#include <QString>

// A failure's message as the error box and the console show it: the message and a full stop.
QString failureSentence(const QString& message);

// A table file refused or not reached, as the window's box says it ("Строка 4 (выход 03): …",
// the output named where the line is one's,
// "Таблица не загружена из файла …:\n…", "Таблица не сохранена в файл …:\n…"); the path in the
// system's own separators.
QString tableLineRefused(int line, int output, const QString& why);
QString tableNotLoaded(const QString& path, const QString& why);
QString tableNotSaved(const QString& path, const QString& why);
// The settings sheet not saved: "Лист настроек не сохранён в файл …:\n…".
QString sheetNotSaved(const QString& path, const QString& why);

// The action selector's item index (0 to 2) in the person's language; the table file keeps the
// protocol's Russian words in every language.
QString actionWord(int index);

// Text that comes from outside the program (names of files, fields of a table file, what a
// device or a process calls itself), made safe to show in a box or print on a terminal.
#pragma once

#include <QString>

// C0 and C1 controls and DEL become \xNN, format characters (Unicode Cf, such as the direction
// marks) \uNNNN or \UNNNNNNNN, so that nothing outside can move the cursor, clear the screen or
// turn the text around; a byte of a file name that is no UTF-8 (carried as U+DC80 to U+DCFF,
// fileNameFromBytes in FileSafety.h) becomes \xNN as well; everything else stays as it is.
QString shownText(const QString& text);

// Only those bytes of a file name as \xNN, for JSON and the log, where controls are text too.
QString shownFileName(const QString& name);

// The code unit that carries byte b of a file name that is no UTF-8, and back (-1 for any other).
constexpr char16_t carriedByte(unsigned char b)
{
    return static_cast<char16_t>(0xDC00 + b);
}
int byteCarried(const QString& text, qsizetype at);

// The same for text of the program's own that may hold outside text: each line as shownText
// makes it, the line ends kept.
QString shownLines(const QString& text);

// Text that comes from outside the program (names of files, fields of a table file, what a
// device or a process calls itself), made safe to show in a box or print on a terminal.
#pragma once

#include <QString>

// C0 and C1 controls and DEL become \xNN, format characters (Unicode Cf, such as the direction
// marks) \uNNNN or \UNNNNNNNN, so that nothing outside can move the cursor, clear the screen or
// turn the text around; everything else stays as it is.
QString shownText(const QString& text);

// The same for text of the program's own that may hold outside text: each line as shownText
// makes it, the line ends kept.
QString shownLines(const QString& text);

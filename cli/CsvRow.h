// A row of the bench loop's CSV log (RFC 4180), with cells no spreadsheet runs as a formula.
#pragma once

#include <QString>
#include <QStringList>

// The fields as one CSV row ending in CR LF: a field holding a quote, a comma or a line break is
// quoted, and one beginning with = + - @ TAB or CR (a formula, to a spreadsheet) gets a leading
// ' first, the usual defence, so that a port or serial number such as =HYPERLINK(...) stays text.
QString csvRow(const QStringList& fields);

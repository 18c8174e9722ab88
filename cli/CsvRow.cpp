/*
 * Turns fields into one CSV row, prefixing formula-like cells before quoting them.
 */
#include "CsvRow.h"

namespace {

bool startsAFormula(const QString& field)
{
    static const QString starts = QStringLiteral("=+-@\t\r");
    return !field.isEmpty() && starts.contains(field.front());
}

} // namespace

QString csvRow(const QStringList& fields)
{
    QStringList cells;
    for (QString field : fields) {
        if (startsAFormula(field))
            field.prepend(QLatin1Char('\''));
        // The ' goes in before quoting, so a field =a,b becomes "'=a,b"; an empty list gives only
        // CR LF.
        if (field.contains(QLatin1Char('"')) || field.contains(QLatin1Char(',')) ||
            field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r')))
            field = QLatin1Char('"') + field.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                    QLatin1Char('"');
        cells << field;
    }
    return cells.join(QLatin1Char(',')) + QLatin1String("\r\n");
}

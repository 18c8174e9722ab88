// Arbitrary fields (separated by zero bytes, UTF-8) through the bench log's CSV row writer, and
// the row read back as RFC 4180 has it. Checks: one row, ending in CR LF, with no line break
// outside quotes; as many cells as fields, each the field itself, or the field after a ' where
// it begins as a formula does; no cell a spreadsheet would run.
#include "Check.h"
#include "CsvRow.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

const QString FormulaStarts = QStringLiteral("=+-@\t\r");

bool startsAFormula(const QString& cell)
{
    return !cell.isEmpty() && FormulaStarts.contains(cell.front());
}

// The cells of one CSV row without its CR LF; nothing when it is no well-formed row.
std::optional<QStringList> readRow(const QString& row)
{
    QStringList cells;
    qsizetype at = 0;
    for (;;) {
        QString cell;
        if (at < row.size() && row[at] == QLatin1Char('"')) {
            for (++at;; ++at) {
                if (at >= row.size())
                    return std::nullopt; // an open quote
                if (row[at] != QLatin1Char('"')) {
                    cell += row[at];
                } else if (at + 1 < row.size() && row[at + 1] == QLatin1Char('"')) {
                    cell += QLatin1Char('"');
                    ++at;
                } else {
                    ++at;
                    break;
                }
            }
        } else {
            for (; at < row.size() && row[at] != QLatin1Char(','); ++at) {
                const QChar c = row[at];
                if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                    return std::nullopt; // a quote or a line break in a bare cell
                cell += c;
            }
        }
        cells << cell;
        if (at == row.size())
            return cells;
        if (row[at] != QLatin1Char(','))
            return std::nullopt; // text after a closing quote
        ++at;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList fields =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(QChar(0));
    const QString row = csvRow(fields);
    RC_CHECK(row.endsWith(QLatin1String("\r\n")));
    const std::optional<QStringList> cells = readRow(row.chopped(2));
    RC_CHECK(cells.has_value());
    RC_CHECK(cells->size() == fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& field = fields[i];
        const QString& cell = cells->at(i);
        RC_CHECK(cell == (startsAFormula(field) ? QLatin1Char('\'') + field : field));
        RC_CHECK(!startsAFormula(cell));
    }
    return 0;
}

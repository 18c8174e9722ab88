// The log's CSV rows: read back by a real CSV reader (Python's csv), every field is the one
// written, with a leading ' where a spreadsheet would have run it as a formula.
#include "CsvRow.h"
#include "QtPrint.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CsvRow, QuotesWhatNeedsItAndDisarmsFormulas)
{
    // Commas and CR/LF alone need no quoting, and the row always ends in CRLF.
    EXPECT_EQ(csvRow({"a", "b"}), QString("a,b\r\n"));
    // A field whose first character would start a formula gets a leading apostrophe and is
    // otherwise left as it is.
    EXPECT_EQ(csvRow({"=1+2"}), QString("'=1+2\r\n"));
    EXPECT_EQ(csvRow({"@x", "-"}), QString("'@x,'-\r\n"));
    // A leading CR is guarded like the others, and the CR inside the field also makes it quoted,
    // so the apostrophe lands inside the quotes.
    EXPECT_EQ(csvRow({"\rx"}), QString("\"'\rx\"\r\n"));
    // An embedded quote is doubled and the whole field quoted; a comma alone also forces quotes.
    EXPECT_EQ(csvRow({"a\"b", "c,d"}), QString("\"a\"\"b\",\"c,d\"\r\n"));
    EXPECT_EQ(csvRow({"x=1", "1-2"}), QString("x=1,1-2\r\n")); // only the first character counts
}

#ifndef Q_OS_WIN
// Each guarded first character appears once, beside fields that test quoting (comma, quotes,
// newline), an empty field, Cyrillic text, and one already starting with an apostrophe, which gets
// no second one.
const QStringList Fields = {
    "2026-12-17T17:00:00+01:00",
    "=HYPERLINK(\"http://example.org/x\",\"click\")",
    "+1",
    "-2+3",
    "@SUM(A1:A2)",
    "\tTAB",
    "\rCR",
    "plain, with a comma",
    "a \"quoted\" word",
    "two\nlines",
    "",
    "не готово: 1=1",
    "'already quoted",
};

// Gives the value a reader should get back. The emptiness check matters because an empty left(1)
// is found in any string, so without it an empty field would wrongly expect an apostrophe.
QString guarded(const QString& field)
{
    return QStringLiteral("=+-@\t\r").contains(field.left(1)) && !field.isEmpty() ? "'" + field
                                                                                  : field;
}

TEST(CsvRow, ReadsBackEqualWithPythonsCsvModule)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "no python3";
    QTemporaryDir dir;
    const QString path = dir.filePath("units.csv");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(csvRow({"time", "port", "serial", "result"}).toUtf8());
        file.write(csvRow(Fields).toUtf8());
        file.write(csvRow(Fields.mid(3, 4)).toUtf8());
    }
    QProcess reader;
    // newline='' hands CR and LF inside quoted fields to the csv module instead of letting text
    // mode split or translate them.
    reader.start(python, {"-c",
                          "import csv, json, sys\n"
                          "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                          "    json.dump(list(csv.reader(f)), sys.stdout)\n",
                          path});
    ASSERT_TRUE(reader.waitForFinished(30000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    // Exactly three records show that the newline and CR inside quoted fields did not break a row
    // apart.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toVariant().toStringList(),
              (QStringList{"time", "port", "serial", "result"}));
    QStringList expected;
    for (const QString& field : Fields)
        expected << guarded(field);
    EXPECT_EQ(rows[1].toVariant().toStringList(), expected);
    // Matches the row written from Fields.mid(3, 4), that is "-2+3" through "\rCR", all four
    // guarded.
    EXPECT_EQ(rows[2].toVariant().toStringList(), expected.mid(3, 4));
}
#endif

} // namespace

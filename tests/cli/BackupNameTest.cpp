// The names of the bench loop's backups: the time in UTC and the unit, made safe as a file name,
// and a clash answered with -2, -3 rather than by replacing an older backup. (Other programs
// saving at once: the file-safety test.)
#include "Steps.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

TEST(CliBackupName, TheTimeInUtcAndTheUnitWithEveryOtherCharacterAsAnUnderscore)
{
    const QDateTime utc(QDate(2026, 12, 17), QTime(20, 5, 9), QTimeZone::utc());
    struct Case
    {
        QDateTime when;
        QString unit;
        QString name;
    };
    const Case cases[] = {
        {utc, "ttyUSB0", "20261217T200509Z-ttyUSB0.rctable"},
        {utc, "A1b2.c-d_e", "20261217T200509Z-A1b2.c-d_e.rctable"},
        {utc, "/tmp/x y/port", "20261217T200509Z-_tmp_x_y_port.rctable"},
        {utc, "COM3:\\..\\ä*", "20261217T200509Z-COM3__..___.rctable"},
        // A local time is named by its UTC.
        {utc.toOffsetFromUtc(3 * 3600), "COM3", "20261217T200509Z-COM3.rctable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit.toStdString());
        EXPECT_EQ(backupFileName(c.when, c.unit), c.name);
    }
}

TEST(CliBackupName, AClashGetsTheNextFreeNumberAndNothingIsReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QStringLiteral("20261217T200509Z-COM3.rctable");
    const auto contents = [&](const QString& file) {
        QFile made(dir.filePath(file));
        return made.open(QIODevice::ReadOnly) ? made.readAll() : QByteArray("(missing)");
    };
    EXPECT_EQ(saveBackupTable(dir.path(), name, "first\n"), dir.filePath(name));
    EXPECT_EQ(saveBackupTable(dir.path(), name, "second\n"),
              dir.filePath(QStringLiteral("20261217T200509Z-COM3-2.rctable")));
#ifndef Q_OS_WIN
    // A link that leads nowhere is taken as well: a save would write through it.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")),
                            dir.filePath(QStringLiteral("20261217T200509Z-COM3-3.rctable"))));
    EXPECT_EQ(saveBackupTable(dir.path(), name, "third\n"),
              dir.filePath(QStringLiteral("20261217T200509Z-COM3-4.rctable")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
#else
    EXPECT_EQ(saveBackupTable(dir.path(), name, "third\n"),
              dir.filePath(QStringLiteral("20261217T200509Z-COM3-3.rctable")));
#endif
    EXPECT_EQ(contents(name), "first\n");
    EXPECT_EQ(contents(QStringLiteral("20261217T200509Z-COM3-2.rctable")), "second\n");
}

} // namespace

// The device goes away between the bytes of a frame written one byte a write: the Write that
// meets it throws the write failure, which is the one report; the port tells only that it has
// closed.
#include "BCPort.h"
#include "FailureOf.h"
#include "Pty.h"
#include "QtSerialLine.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(WriteLoss, TheFailingWriteIsTheOneReport)
{
    Pty pty;
    TBComPort port;
    port.SetPort(pty.slavePath());
    port.Open();
    QSignalSpy failures(&port, &TBComPort::failed);
    QSignalSpy closings(&port, &TBComPort::closed);
    QSerialPort* serial = &static_cast<QtSerialLine&>(port.line()).serialPort();
    // The far end goes as soon as the first byte has been handed over.
    QObject::connect(serial, &QSerialPort::bytesWritten, [&] { pty.closeMaster(); });

    EXPECT_EQ(failureOf([&] { port.Write("2"); }), QString());
    EXPECT_EQ(failureOf([&] { port.Write("A"); }), QStringLiteral("Ошибка записи в порт"));
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(closings.count(), 1);
    EXPECT_EQ(failureOf([&] { port.Write("B"); }), QStringLiteral("Ошибка записи в порт"));

    QTest::qWait(500); // a queued second report would arrive meanwhile
    EXPECT_EQ(failures.count(), 0);
    EXPECT_EQ(closings.count(), 1);

    Pty other; // free to open again
    port.SetPort(other.slavePath());
    EXPECT_EQ(failureOf([&] { port.Open(); }), QString());
}

// The device goes away between the bytes of a frame written one byte a write: the Write that
// meets it throws the write failure, and the loss is signalled once as already reported, so the
// person is told once.
#include "BCPort.h"
#include "Pty.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString failureOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ESerialError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(WriteLoss, TheFailingWriteIsTheOneReport)
{
    Pty pty;
    TBComPort port;
    port.SetPort(pty.slavePath());
    port.Open();
    QSignalSpy failures(&port, &TBComPort::failed);
    auto* serial = port.findChild<QSerialPort*>();
    ASSERT_TRUE(serial);
    // The far end goes as soon as the first byte has been handed over.
    QObject::connect(serial, &QSerialPort::bytesWritten, [&] { pty.closeMaster(); });

    EXPECT_EQ(failureOf([&] { port.Write("2"); }), QString());
    EXPECT_EQ(failureOf([&] { port.Write("A"); }), QStringLiteral("Ошибка записи в порт"));
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(failureOf([&] { port.Write("B"); }), QStringLiteral("Ошибка записи в порт"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.count() > 0; }, 5000));
    QTest::qWait(500);
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.first().at(0).toString(), QStringLiteral("Связь с портом потеряна"));
    EXPECT_TRUE(failures.first().at(1).toBool());

    Pty other; // free to open again
    port.SetPort(other.slavePath());
    EXPECT_EQ(failureOf([&] { port.Open(); }), QString());
}

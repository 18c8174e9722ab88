// The fake sysfs tree lays out QEMU's FTDI adapter as the kernel does: its shape (sysfs-shape) is
// the one captured from the guest's real tree (ftdi-sysfs.txt), which Guest.SysfsAsCaptured keeps
// true to the kernel.
#include "FakeSysfs.h"
#include "QtPrint.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

TEST(FakeSysfsCapture, FtdiAdapterAsTheKernelLaysItOut)
{
    FakeSysfs tree;
    tree.addUsb("ttyUSB0", {"0403", "6001", "QEMU", "QEMU USB SERIAL", "FT0001", "ftdi_sio"});
    QProcess shape;
    shape.start(RC_GUEST_TESTS "/sysfs-shape", {tree.root(), "ttyUSB0"});
    ASSERT_TRUE(shape.waitForFinished(30000));
    ASSERT_EQ(shape.exitCode(), 0) << shape.readAllStandardError().toStdString();
    QFile capture(RC_GUEST_TESTS "/ftdi-sysfs.txt");
    ASSERT_TRUE(capture.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(shape.readAllStandardOutput()),
              QString::fromUtf8(capture.readAll()));
}

// The open failure's box keeps its message and gains the details the system tells, behind a
// button captioned by us; the status line gets the short form.
#include "Boxes.h"
#include "QtPrint.h"
#include "TestLine.h"

#include "ComboBox.h"
#include "Unit1.h"

#include <QAbstractButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Opened
{
    SeenBox box;
    QString details;
    QString detailsCaption; // the details button's, before and after it is pressed
    QString detailsCaptionAfter;
    bool stayedOpen = false; // pressing it shows the details and leaves the box open
    bool keyClosed = false;  // the key closed the box with the details shown
    QString status;
};

// Opens the port with the line refusing as failure and the diagnosis given; with the details
// shown, presses key.
Opened openRefused(LineFailure failure, const Diagnosis& diagnosis, Qt::Key key = Qt::Key_Return)
{
    TForm1 window([] { return std::optional<QStringList>(QStringList{}); });
    TestLine::Made line = TestLine::make();
    line.state->fail.open = failure;
    window.BComPort1->setLine(std::move(line.line));
    window.BComPort1->setOpenDiagnosis([&](LineFailure, const QString&) { return diagnosis; });
    window.show();

    Opened seen;
    Boxes boxes(
        [&](const SeenBox&) {
            QMessageBox* box = openBox("Конфигуратор ДУ");
            if (!box)
                return QString("ОК");
            seen.details = box->detailedText();
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == "ОК")
                    continue;
                seen.detailsCaption = b->text();
                clickThroughWindow(b); // as a person's click, which gives the button the focus
                QTest::qWait(50);
                seen.detailsCaptionAfter = b->text();
                seen.stayedOpen = box->isVisible() && box->findChild<QTextEdit*>() &&
                                  box->findChild<QTextEdit*>()->isVisible();
                QTest::keyClick(box->windowHandle(), key);
                QTest::qWait(50);
                seen.keyClosed = !box->isVisible();
                break;
            }
            return QString("ОК");
        },
        &window);
    window.SpeedButton1->click();
    if (boxes.waitFor(1))
        seen.box = boxes.first();
    seen.status = window.statusText();
    return seen;
}

TEST(OpenFailure, TheBoxKeepsItsMessageAndShowsTheDetailsBehindOurButton)
{
    const Diagnosis held{"Порт держит программа minicom (pid 4242). Закройте её и откройте "
                         "порт снова.",
                         "Порт ttyUSB0 занят программой minicom (pid 4242)"};
    const Opened seen = openRefused(LineFailure::Busy, held);
    EXPECT_EQ(seen.box.text, QString("Порт занят другой программой."));
    EXPECT_EQ(seen.box.buttons, (QStringList{"ОК", "Подробнее"}));
    EXPECT_EQ(seen.details, held.details);
    EXPECT_EQ(seen.detailsCaption, QString("Подробнее"));
    EXPECT_EQ(seen.detailsCaptionAfter, QString("Подробнее"));
    EXPECT_TRUE(seen.stayedOpen);
    EXPECT_EQ(seen.status, QString("Сбой: порт ttyUSB0 занят программой minicom (pid 4242)"));
    // Enter and Escape close the box with the details shown, as without them.
    EXPECT_TRUE(seen.keyClosed);
    EXPECT_TRUE(openRefused(LineFailure::Busy, held, Qt::Key_Escape).keyClosed);
    EXPECT_TRUE(openRefused(LineFailure::Busy, held, Qt::Key_Enter).keyClosed);
}

// A port that is not there, on the system's own line: the details name the ports there are, and
// a device path that names no file is told as such.
TEST(OpenFailure, AMissingPortNamesThePortsThereAre)
{
    struct Case
    {
        QString typed, details, status;
    };
    std::vector<Case> cases = {
        {"ttyUSB9",
         "Порта ttyUSB9 нет: адаптер отключён или для него не установлен драйвер.\nЕсть порты: "
         "COM3, ttyUSB0.",
         "Сбой: порта ttyUSB9 нет; есть COM3, ttyUSB0"}};
#ifndef _WIN32
    cases.push_back({"/dev/rc-no-such-port",
                     "Файла устройства /dev/rc-no-such-port нет: проверьте путь.\nЕсть порты: "
                     "COM3, ttyUSB0.",
                     "Сбой: файла устройства /dev/rc-no-such-port нет"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TForm1 window([] { return std::optional<QStringList>(QStringList{"ttyUSB0", "COM3"}); });
        window.ComboBox25->setText(c.typed);
        window.show();
        QString details;
        Boxes boxes(
            [&](const SeenBox&) {
                if (QMessageBox* box = openBox("Конфигуратор ДУ"))
                    details = box->detailedText();
                return QString("ОК");
            },
            &window);
        window.SpeedButton1->click();
        ASSERT_TRUE(boxes.waitFor(1));
        EXPECT_EQ(boxes.first().text, QString("Попытка открыть несуществующий COM-порт."));
        EXPECT_EQ(boxes.first().buttons, (QStringList{"ОК", "Подробнее"}));
        EXPECT_EQ(details, c.details);
        EXPECT_EQ(window.statusText(), c.status);
    }
}

TEST(OpenFailure, NothingFoundLeavesTheBoxAsItWas)
{
    const Opened seen = openRefused(LineFailure::NotFound, Diagnosis{});
    EXPECT_EQ(seen.box.text, QString("Попытка открыть несуществующий COM-порт."));
    EXPECT_EQ(seen.details, QString());
    EXPECT_EQ(seen.detailsCaption, QString());
    EXPECT_EQ(seen.status, QString("Сбой: попытка открыть несуществующий COM-порт"));
}

} // namespace

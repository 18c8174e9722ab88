// The open failure's box keeps its message and gains the details the system tells, behind a
// button captioned by us; the status line gets the short form.
#include "Boxes.h"
#include "TestLine.h"
#include "Unit1.h"

#include <QAbstractButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

// Texts print as text when they differ.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

struct Opened
{
    SeenBox box;
    QString details;
    QString detailsCaption; // the details button's, before and after it is pressed
    QString detailsCaptionAfter;
    bool stayedOpen = false; // pressing it shows the details and leaves the box open
    QString status;
};

// Opens the port with the line refusing as failure and the diagnosis given.
Opened openRefused(LineFailure failure, const Diagnosis& diagnosis)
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
                b->click();
                QTest::qWait(50);
                seen.detailsCaptionAfter = b->text();
                seen.stayedOpen = box->isVisible() && box->findChild<QTextEdit*>() &&
                                  box->findChild<QTextEdit*>()->isVisible();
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

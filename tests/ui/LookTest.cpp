// How the window looks, in both languages, at the scale factor the test runs with
// (QT_SCALE_FACTOR, as on a scaled desktop): the layout in logical pixels, every text inside its
// control, and pictures drawn at the screen's own resolution.
#include "ComboBox.h"
#include "Compare.h"
#include "Language.h"
#include "Platform.h"
#include "RowMarks.h"
#include "TableFile.h"
#include "Unit1.h"
#include "WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <ostream>

namespace {

qreal scaleFactor()
{
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? 1.0 : factor.toDouble();
}

class Look : public ::testing::TestWithParam<UiLanguage>
{
protected:
    void SetUp() override { useLanguage(GetParam()); }
    void TearDown() override { useLanguage(UiLanguage::Russian); }
};

QImage pictureFile(const QString& name, int size)
{
    return QImage(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// Test listings name the language.
void PrintTo(UiLanguage language, std::ostream* out)
{
    *out << (language == UiLanguage::English ? "English" : "Russian");
}

TEST_P(Look, LayoutStaysInLogicalPixels)
{
    TForm1 window(portsOf({}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    EXPECT_DOUBLE_EQ(window.devicePixelRatioF(), scaleFactor());
    EXPECT_EQ(window.size(), QSize(439, 415));
    EXPECT_EQ(window.SpeedButton8->geometry(), QRect(328, 8, 41, 41));
    EXPECT_EQ(window.SpeedButton7->geometry(), QRect(376, 8, 41, 41));
    EXPECT_EQ(window.SpeedButton1->iconSize(), QSize(32, 32));
    EXPECT_EQ(window.GroupBox3->geometry(), QRect(368, 64, 65, 321));
    EXPECT_EQ(window.Edit12->geometry(), QRect(8, 288, 89, 24));
    EXPECT_EQ(window.ComboBox12->geometry(), QRect(8, 289, 137, 24));
    EXPECT_EQ(window.StatusBar1->geometry(), QRect(0, 398, 439, 17));
}

TEST_P(Look, EveryTextFitsItsControl)
{
    TForm1 window(portsOf({"COM10"}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    auto fits = [](QWidget* w, const QString& text, int room) {
        const int width = QFontMetrics(w->font()).horizontalAdvance(text);
        EXPECT_LE(width, room) << w->objectName().toStdString() << " '" << text.toStdString()
                               << "' " << QFontInfo(w->font()).family().toStdString();
    };
    auto editRoom = [](QLineEdit* edit) {
        return edit->width() - 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
    };
    auto comboRoom = [](QComboBox* box) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = true;
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, box);
        return field.width() - 4;
    };
    for (int n = 1; n <= 12; ++n) {
        auto* label = window.findChild<QLabel*>(QString("Label%1").arg(n));
        fits(label, label->text(), label->width());
        auto* edit = window.findChild<QLineEdit*>(QString("Edit%1").arg(n));
        for (const QString code : {"FFFFFFFF", "xxxxACCC", "12AB00FF", "xxxxMWMW"})
            fits(edit, code, editRoom(edit));
        for (ComboBox* box : {window.findChild<ComboBox*>(QString("ComboBox%1").arg(n)),
                              window.findChild<ComboBox*>(QString("ComboBox%1").arg(n + 12))}) {
            for (int i = 0; i < box->count(); ++i)
                fits(box, box->itemText(i), comboRoom(box));
        }
    }
    for (QGroupBox* group : {window.GroupBox1, window.GroupBox2, window.GroupBox3})
        fits(group, group->title(), group->width() - 16);
    fits(window.ComboBox25, "COM10", comboRoom(window.ComboBox25));
    // The status line, laid out in the bar.
    auto* line = window.StatusBar1->findChild<QLabel*>("StatusText");
    ASSERT_NE(line, nullptr);
    fits(line, line->text(), line->contentsRect().width());
}

// The texts are drawn in one of the sans faces the layout was made for: "MS Sans Serif" (or
// its TrueType successor) where the system has it, else the condensed DejaVu, as under Wine on
// Debian. Never a face the system picks for a name it does not know, as the serif one it once
// drew under Wine.
// The face does not depend on the language: one test, not one per language.
TEST(Faces, TextsAreDrawnInTheLayoutsSansFaces)
{
    TForm1 window(portsOf({}));
    const QStringList faces = {"MS Sans Serif", "Microsoft Sans Serif", "DejaVu Sans Condensed"};
    for (QWidget* w : std::initializer_list<QWidget*>{window.Label1, window.Edit1, window.ComboBox1,
                                                      window.GroupBox1, window.ComboBox25}) {
        const QString family = QFontInfo(w->font()).family();
        EXPECT_TRUE(faces.contains(family))
            << w->objectName().toStdString() << ": " << family.toStdString();
        // One that draws the Russian texts itself.
        EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic))
            << w->objectName().toStdString() << ": " << family.toStdString();
    }
}

TEST_P(Look, PicturesAreDrawnAtTheScreensResolution)
{
    TForm1 window(portsOf({}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    const qreal ratio = window.devicePixelRatioF();
    const int pixels = static_cast<int>(std::lround(32 * ratio));
    struct Picture
    {
        QIcon icon;
        QString name;
        QIcon::State state;
    };
    const Picture pictures[] = {
        {window.SpeedButton1->icon(), "port-closed", QIcon::Off},
        {window.SpeedButton1->icon(), "port-open", QIcon::On},
        {window.SpeedButton2->icon(), "read", QIcon::Off},
        {window.SpeedButton3->icon(), "write", QIcon::Off},
        {window.SpeedButton4->icon(), "about", QIcon::Off},
        {window.SpeedButton5->icon(), "exit", QIcon::Off},
        {window.SpeedButton8->icon(), "compare", QIcon::Off},
        {window.SpeedButton7->icon(), "table-file", QIcon::Off},
        {window.MenuItem1->icon(), "save-table", QIcon::Off},
        {window.MenuItem2->icon(), "load-table", QIcon::Off},
        {window.MenuItem3->icon(), "sheet", QIcon::Off},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name.toStdString());
        const QPixmap shown = p.icon.pixmap(QSize(32, 32), ratio, QIcon::Normal, p.state);
        EXPECT_EQ(shown.size(), QSize(pixels, pixels));
        // Drawn at exactly this size: the picture itself, not a smaller one scaled up.
        const QImage drawn = pictureFile(p.name, pixels);
        ASSERT_FALSE(drawn.isNull()) << "no picture drawn at " << pixels << " px";
        EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn);
    }
    // The window icon: a drawing at least as big as the screen needs for 32 points.
    ASSERT_TRUE(waitUntil([&] { return !window.windowIcon().isNull(); }));
    const QIcon icon = window.windowIcon();
    bool bigEnough = false;
    for (const QSize& size : icon.availableSizes())
        bigEnough = bigEnough || size.width() >= pixels;
    EXPECT_TRUE(bigEnough);
    const QImage drawn = pictureFile("window", pixels);
    if (!drawn.isNull()) {
        EXPECT_EQ(icon.pixmap(QSize(32, 32), ratio)
                      .toImage()
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  drawn);
    }
}

namespace {

// The contrast ratio of two colours, 1 to 21, as the accessibility guidelines reckon it.
double contrast(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& c) {
        auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(40, 40, 40));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(50, 50, 53));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(40, 100, 180));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

} // namespace

// A comparison's mark stands out from a control's own face on a light palette and on a dark one,
// and not by colour alone: a heavy outline and a filled corner that an unmarked control lacks.
// A selector that selects nothing has a mark of its own in the opposite corner, in another
// colour, that reads beside the comparison's.
TEST(Marks, ShowOnLightAndDarkPalettes)
{
    const std::pair<const char*, QPalette> palettes[] = {
        {"light", QApplication::style()->standardPalette()}, {"dark", darkPalette()}};
    for (const auto& [name, palette] : palettes) {
        SCOPED_TRACE(name);
        TForm1 window(portsOf({}));
        window.setPalette(palette);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
        // The receiver differs from the start rows in output 3 alone, in all three values.
        rc::Bytes reply(1, static_cast<char>(rc::FrameLength));
        for (int n = 1; n <= 12; ++n)
            reply +=
                n == 3 ? std::string("\x12\x34\x02\x10", 4) : std::string("\xFF\xFF\x00\x01", 4);
        window.ComboBox3->setText("abc");
        window.marks().show(rc::compareWithReply(rc::tableOf(window.rows()), reply));
        const std::pair<QWidget*, QWidget*> controls[] = {{window.Edit3, window.Edit4},
                                                          {window.ComboBox3, window.ComboBox4},
                                                          {window.ComboBox15, window.ComboBox16}};
        const QColor base = palette.color(QPalette::Base);
        for (const auto& [marked, plain] : controls) {
            SCOPED_TRACE(marked->objectName().toStdString());
            const QImage markedLook = marked->grab().toImage();
            const QImage plainLook = plain->grab().toImage();
            const qreal ratio = markedLook.devicePixelRatio();
            const QPointF corner(marked->width() - 2, 1), edge(1, marked->height() / 2);
            for (const QPointF& point : {corner, edge}) {
                const QPoint pixel = (point * ratio).toPoint();
                const QColor seen = markedLook.pixelColor(pixel);
                EXPECT_GE(contrast(seen, base), 3.0) << seen.name().toStdString();
                EXPECT_NE(seen, plainLook.pixelColor(pixel));
            }
        }
        const QImage both = window.ComboBox3->grab().toImage();
        const QImage plain = window.ComboBox4->grab().toImage();
        const qreal ratio = both.devicePixelRatio();
        const QPoint unselected = (QPointF(2, window.ComboBox3->height() - 2) * ratio).toPoint();
        const QPoint differs = (QPointF(window.ComboBox3->width() - 2, 1) * ratio).toPoint();
        const QColor seen = both.pixelColor(unselected);
        EXPECT_GE(contrast(seen, base), 3.0) << seen.name().toStdString();
        EXPECT_NE(seen, plain.pixelColor(unselected));
        const int hues = std::abs(seen.hue() - both.pixelColor(differs).hue());
        EXPECT_GT(std::min(hues, 360 - hues), 90)
            << seen.name().toStdString() << " " << both.pixelColor(differs).name().toStdString();
        EXPECT_TRUE(window.marks().isMarked(window.ComboBox3));
        EXPECT_TRUE(window.marks().isMarkedUnselected(window.ComboBox3));
        EXPECT_EQ(window.ComboBox3->toolTip(),
                  QString("В приёмнике: Переключение\n"
                          "F7 — взять из приёмника\n"
                          "Не выбрано: будет записано как FF — выход не действует"));
    }
}

// The marks along the bottom of a field run its whole width, over a selector's line edit and its
// arrow alike, at the scale the test runs with: a selector that selects nothing (blue dashes) and
// a code that the write would refuse (a red zigzag).
TEST(Marks, RunAlongTheWholeBottomOfTheField)
{
    TForm1 window(portsOf({}));
    window.setPalette(QApplication::style()->standardPalette());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    window.ComboBox3->setText("abc");
    window.rows().setCodeText(5, U"123456789");
    ASSERT_TRUE(window.marks().isMarkedUnselected(window.ComboBox3));
    ASSERT_TRUE(window.marks().isMarkedBadCode(window.Edit5));
    const std::pair<QWidget*, QColor> marks[] = {{window.ComboBox3, QColor(0, 70, 200)},
                                                 {window.Edit5, QColor(190, 0, 0)}};
    for (const auto& [control, colour] : marks) {
        SCOPED_TRACE(control->objectName().toStdString());
        const QImage look = control->grab().toImage();
        const qreal ratio = look.devicePixelRatio();
        const auto near = [&](const QColor& seen) {
            return std::abs(seen.red() - colour.red()) <= 40 &&
                   std::abs(seen.green() - colour.green()) <= 40 &&
                   std::abs(seen.blue() - colour.blue()) <= 40;
        };
        // In every stretch of 8 pixels across, some pixel of the bottom 8 rows is the mark's.
        constexpr int Stretch = 8;
        for (int left = 6; left + Stretch <= control->width() - 6; left += Stretch) {
            bool seen = false;
            for (int x = int(left * ratio); !seen && x < int((left + Stretch) * ratio); ++x)
                for (int y = int((control->height() - 8) * ratio); !seen && y < look.height(); ++y)
                    seen = near(look.pixelColor(x, y));
            EXPECT_TRUE(seen) << "no mark at x " << left << " to " << left + Stretch;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Look,
                         ::testing::Values(UiLanguage::Russian, UiLanguage::English),
                         [](const auto& info) {
                             return info.param == UiLanguage::English ? "English" : "Russian";
                         });

// The window as the window system frames it: centred by its frame, not its client area (on X11
// once the window manager has told the frame, under Windows from the first show); and its boxes
// wide enough for their whole captions in the title font of the frame.
#include "Language.h"
#include "MessageBox.h"
#include "Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QXmlStreamReader>
#include <QtMath>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// The title bar's font, and the width the bar takes beside the caption: its icon, buttons and
// gaps (the frame's borders, which widen the bar, not counted).
struct TitleBar
{
    QFont font;
    int beside = 0;
};

#ifdef Q_OS_WIN
// Windows' caption font and its caption buttons, as the system tells them.
TitleBar titleBar()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    const LOGFONTW& caption = metrics.lfCaptionFont;
    QFont font(QString::fromWCharArray(caption.lfFaceName));
    font.setPixelSize(std::abs(caption.lfHeight));
    font.setWeight(caption.lfWeight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    // The close button and the icon, with a gap at each side.
    const int beside = GetSystemMetrics(SM_CXSIZE) + GetSystemMetrics(SM_CXSMICON) +
                       2 * GetSystemMetrics(SM_CXFRAME);
    return {font, beside};
}
#else
// The first of openbox's configuration files that exists, as openbox looks for it.
QString openboxFile(const QString& relative, const QStringList& folders)
{
    for (const QString& folder : folders)
        if (QFile::exists(folder + relative))
            return folder + relative;
    return QString();
}

// openbox's title font (the active window's), its title layout and its theme's gaps, from its
// configuration and theme: each button is as wide as the font is high, and a gap stands beside
// each element.
TitleBar titleBar()
{
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + "/.config");
    QFile rc(openboxFile("/openbox/rc.xml", {home, "/etc/xdg"}));
    EXPECT_TRUE(rc.open(QIODevice::ReadOnly)) << "no openbox rc.xml";
    QXmlStreamReader xml(&rc);
    QString theme, layout = "NLIMC", family = "sans", weight = "bold";
    double points = 8;
    bool inFont = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"font")
            inFont = xml.attributes().value("place") == u"ActiveWindow";
        else if (xml.name() == u"titleLayout")
            layout = xml.readElementText();
        else if (xml.name() == u"name" && theme.isEmpty() && !inFont)
            theme = xml.readElementText();
        else if (inFont && xml.name() == u"name")
            family = xml.readElementText();
        else if (inFont && xml.name() == u"size")
            points = xml.readElementText().toDouble();
        else if (inFont && xml.name() == u"weight")
            weight = xml.readElementText();
    }
    int gap = 3;
    QFile themerc(openboxFile("/" + theme + "/openbox-3/themerc",
                              {QDir::homePath() + "/.themes", "/usr/share/themes"}));
    if (themerc.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(themerc.readAll());
        const auto number = [&](const char* key, int fallback) {
            const auto found =
                QRegularExpression(QString("^%1:\\s*(\\d+)").arg(QRegularExpression::escape(key)),
                                   QRegularExpression::MultilineOption)
                    .match(text);
            return found.hasMatch() ? found.captured(1).toInt() : fallback;
        };
        gap = number("padding.width", gap);
    }
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(weight == "bold");
    const int buttons = static_cast<int>(layout.size()) - 1; // all but the label
    const int beside = buttons * QFontMetrics(font).height() + (buttons + 2) * gap;
    return {font, beside};
}
#endif

// Runs show, which opens one box and waits for it, and measures the box once the window system
// shows it: its caption and its width, which the title bar spans. The box is then closed with
// Escape.
std::pair<QString, int> boxShownBy(const std::function<void()>& show)
{
    std::pair<QString, int> seen{QString(), 0};
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (!box || !box->isVisible() || !box->windowHandle() ||
                !box->windowHandle()->isExposed())
                continue;
            seen = {box->windowTitle(), box->width()};
            look.stop();
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
    });
    look.start(50);
    QTimer safety; // a box never shown fails the test instead of hanging it
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                QTest::keyClick(box, Qt::Key_Escape);
    });
    safety.start(60000);
    show();
    return seen;
}

} // namespace

TEST(Frame, IsCentredOnTheDesktopOnceTheWindowManagerHasToldIt)
{
    const TPortEnumerator noPorts = [] { return std::optional<QStringList>(QStringList()); };
    TForm1 window(noPorts);
    std::vector<QPoint> moves; // where the window went after its first show
    struct Moves : QObject
    {
        std::vector<QPoint>& seen;
        explicit Moves(std::vector<QPoint>& to) : seen(to) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Move)
                seen.push_back(static_cast<QWidget*>(watched)->pos());
            return false;
        }
    } watch(moves);
    window.show();
    window.installEventFilter(&watch);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    // A frame around the client area: the window manager is there and has told its size.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 10000));

    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const auto centred = [&] {
        const QRect frame = window.frameGeometry();
        const QPoint wanted((desktop.width() - frame.width()) / 2,
                            (desktop.height() - frame.height()) / 2);
        return (frame.topLeft() - wanted).manhattanLength() <= 1;
    };
    EXPECT_TRUE(QTest::qWaitFor(centred, 10000));
    QTest::qWait(500); // and it stays there
    EXPECT_TRUE(centred());
    // Placed by its client area at first show, then once by its frame: no more.
    EXPECT_LE(moves.size(), 2u);
    const QRect frame = window.frameGeometry();
    std::printf("desktop %dx%d, frame at %d,%d, %dx%d, after %zu moves\n", desktop.width(),
                desktop.height(), frame.x(), frame.y(), frame.width(), frame.height(),
                moves.size());
}

// Every box of the window is as wide as its caption needs in the title bar's font, with the
// bar's buttons beside it, in both languages: the boxes the read, the write and the comparison
// show with the port closed, the about box, the error box and the file commands' boxes.
TEST(Frame, EveryBoxShowsItsWholeCaption)
{
    const TitleBar bar = titleBar();
    const QFontMetrics title(bar.font);
    for (const UiLanguage language : {UiLanguage::Russian, UiLanguage::English}) {
        useLanguage(language);
        const TPortEnumerator noPorts = [] { return std::optional<QStringList>(QStringList()); };
        TForm1 window(noPorts);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
        const auto said = [](const char* text) {
            return QCoreApplication::translate("TForm1", text);
        };
        const std::function<void()> shows[] = {
            [&] { window.SpeedButton2->click(); },
            [&] { window.SpeedButton3->click(); },
            [&] { window.SpeedButton8->click(); },
            [&] { window.SpeedButton4->click(); },
            [&] { showErrorBox(&window, "Ошибка записи в порт"); },
            [&] { MessageBoxA(&window, "?", said("Сохранение листа настроек"), MB_OK); },
            [&] { MessageBoxA(&window, "?", said("Сохранение журнала обмена"), MB_OK); },
            [&] { MessageBoxA(&window, "?", said("Сохранение таблицы"), MB_OK); },
            [&] { MessageBoxA(&window, "?", said("Загрузка таблицы"), MB_OK); },
        };
        for (std::size_t i = 0; i < std::size(shows); ++i) {
            const auto [caption, width] = boxShownBy(shows[i]);
            SCOPED_TRACE(QString("box %1: %2").arg(i).arg(caption).toStdString());
            ASSERT_FALSE(caption.isEmpty()) << "no box was shown";
            // The frame's font and gaps are in the screen's pixels, the box in Qt's.
            const int needed = title.horizontalAdvance(caption) + bar.beside;
            EXPECT_GE(qCeil(width * window.devicePixelRatioF()), needed)
                << "the title font is " << bar.font.toString().toStdString();
        }
    }
    useLanguage(UiLanguage::Russian);
}

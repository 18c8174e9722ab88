// The yardstick for start-up and memory: a plain Qt Widgets program showing a fixed 439 x 415
// window with the same kinds and numbers of controls as the configurator's, and the same fonts,
// but no logic, no serial port and no resources. Built a second time with RC_BENCH_PORT_LIST, it
// also fills the port selector from QSerialPortInfo before it is shown, as the configurator
// does, so the cost of the port list shows on its own.
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QToolButton>
#include <QWidget>
#ifdef RC_BENCH_PORT_LIST
#include <QSerialPortInfo>
#endif

namespace {

QFont sansFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A 32 x 32 picture drawn at run time, one colour per button.
QIcon buttonIcon(int n)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv(n * 60, 200, 200));
    painter.drawEllipse(2, 2, 28, 28);
    return QIcon(pixmap);
}

QComboBox* comboBox(QWidget* parent, int left, int top, int width, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setGeometry(left, top, width, 24);
    return box;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.setFixedSize(439, 415);
    window.setFont(sansFont(11, false));

    auto* panel = new QFrame(&window);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(0, 0, 439, 57);
    auto* port = comboBox(panel, 8, 16, 73, {});
    port->setFont(sansFont(13, true));
    port->setEditText(QStringLiteral("COM1"));
#ifdef RC_BENCH_PORT_LIST
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        port->addItem(info.portName());
    port->setCurrentIndex(0);
#endif
    for (int n = 0; n < 5; ++n) {
        auto* button = new QToolButton(panel);
        button->setGeometry(88 + 48 * n, 8, 41, 41);
        button->setIcon(buttonIcon(n));
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(true);
        button->setCheckable(n == 0);
        button->setFocusPolicy(Qt::NoFocus);
    }

    QStringList actions{"Включение", "Выключение", "Переключение"};
    QStringList times;
    for (int t = 1; t <= 16; ++t)
        times << QString::number(t);
    const QString titles[3] = {"Код кнопки", "Действие", "Время"};
    const int groupLeft[3] = {96, 208, 368}, groupWidth[3] = {105, 153, 65};
    QGroupBox* groups[3];
    for (int g = 0; g < 3; ++g) {
        groups[g] = new QGroupBox(titles[g], &window);
        groups[g]->setGeometry(groupLeft[g], 64, groupWidth[g], 321);
        groups[g]->setFont(sansFont(13, true));
    }
    for (int n = 1; n <= 12; ++n) {
        const int top = 24 + 24 * (n - 1);
        auto* label = new QLabel(QStringLiteral("Выход %1").arg(n, 2, 10, QChar('0')), &window);
        label->setGeometry(8, 88 + 24 * (n - 1), 80, 20);
        label->setFont(sansFont(16, true));
        auto* edit = new QLineEdit(QStringLiteral("FFFFFFFF"), groups[0]);
        edit->setGeometry(8, top, 89, 24);
        comboBox(groups[1], 8, top + (n >= 8 ? 1 : 0), 137, actions);
        comboBox(groups[2], 8, top, 49, times)->setMaxVisibleItems(8);
    }
    auto* status = new QStatusBar(&window);
    status->setGeometry(0, 415 - 17, 439, 17);

    window.show();
    return app.exec();
}

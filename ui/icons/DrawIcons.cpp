// Draws the window's pictures (32 x 32 PNG) into the folder given as the argument:
//   rc-draw-icons ui/icons
// The pictures are kept in the repository; run this only to change them.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

constexpr int Size = 32;

const QColor Outline(40, 40, 40);
const QColor Device(70, 80, 95);
const QColor Sheet(250, 250, 245);
const QColor Grid(150, 160, 175);

void save(const QString& dir, const char* name, const std::function<void(QPainter&)>& draw)
{
    QImage image(Size, Size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    const QString path = QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!image.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// A filled arrow from one point to another, shaft width w.
void arrow(QPainter& p, QPointF from, QPointF to, qreal w, const QColor& color)
{
    const QLineF line(from, to);
    const qreal head = w * 2.2;
    QLineF shaft = line;
    shaft.setLength(line.length() - head);
    p.setPen(QPen(color, w, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(shaft);
    QLineF normal = line.normalVector();
    normal.setLength(head * 0.9);
    const QPointF base = shaft.p2();
    const QPointF side = normal.p2() - normal.p1();
    QPainterPath tip;
    tip.moveTo(to);
    tip.lineTo(base + side);
    tip.lineTo(base - side);
    tip.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(tip);
}

// The receiver: a small dark box with a lit LED and an antenna.
void receiver(QPainter& p, QRectF box)
{
    p.setPen(QPen(Outline, 1));
    p.setBrush(Device);
    p.drawRoundedRect(box, 2, 2);
    p.setBrush(QColor(90, 230, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(box.left() + 3.5, box.top() + 3.5), 1.6, 1.6);
    p.setPen(QPen(Outline, 1.5));
    p.drawLine(QPointF(box.right() - 3, box.top()), QPointF(box.right() - 1, box.top() - 5));
}

// The settings table: a sheet with rows.
void table(QPainter& p, QRectF sheet)
{
    p.setPen(QPen(Outline, 1));
    p.setBrush(Sheet);
    p.drawRect(sheet);
    p.setPen(QPen(Grid, 1));
    for (qreal y = sheet.top() + 3.5; y < sheet.bottom() - 1; y += 3)
        p.drawLine(QPointF(sheet.left() + 2, y), QPointF(sheet.right() - 2, y));
    p.drawLine(QPointF(sheet.left() + sheet.width() * 0.45, sheet.top() + 1),
               QPointF(sheet.left() + sheet.width() * 0.45, sheet.bottom() - 1));
}

// A plug and a socket; joined when the port is open.
void plug(QPainter& p, bool joined)
{
    const qreal gap = joined ? 0 : 6;
    const QColor body = joined ? QColor(40, 150, 60) : QColor(190, 60, 50);
    // Cable and socket on the left.
    p.setPen(QPen(Outline, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(1, 16), QPointF(6, 16));
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(120, 125, 135));
    p.drawRoundedRect(QRectF(6, 9, 8, 14), 2, 2);
    // Plug with two pins on the right.
    const qreal x = 14 + gap;
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(x - 4 + (joined ? 0 : 0), 11.5, 4, 2));
    p.drawRect(QRectF(x - 4, 18.5, 4, 2));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(x, 8, 9, 16), 2, 2);
    p.setPen(QPen(Outline, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x + 9, 16), QPointF(31, 16));
    if (!joined) {
        p.setPen(QPen(QColor(190, 60, 50), 1.5));
        p.drawLine(QPointF(14.5, 4), QPointF(18.5, 6.5));
        p.drawLine(QPointF(16.5, 1.5), QPointF(16.5, 5.5));
        p.drawLine(QPointF(14.5, 28), QPointF(18.5, 25.5));
        p.drawLine(QPointF(16.5, 30.5), QPointF(16.5, 26.5));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    save(dir, "port-closed", [](QPainter& p) { plug(p, false); });
    save(dir, "port-open", [](QPainter& p) { plug(p, true); });

    save(dir, "read", [](QPainter& p) {
        receiver(p, QRectF(17.5, 6.5, 13, 9));
        table(p, QRectF(1.5, 13.5, 15, 17));
        arrow(p, QPointF(23, 17), QPointF(12, 27.5), 3, QColor(30, 110, 200));
    });

    save(dir, "write", [](QPainter& p) {
        receiver(p, QRectF(17.5, 6.5, 13, 9));
        table(p, QRectF(1.5, 13.5, 15, 17));
        arrow(p, QPointF(10, 22), QPointF(24, 14), 3, QColor(220, 120, 20));
    });

    save(dir, "about", [](QPainter& p) {
        p.setPen(QPen(QColor(20, 70, 150), 1));
        p.setBrush(QColor(40, 110, 210));
        p.drawEllipse(QRectF(2.5, 2.5, 27, 27));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 9.5), 2.3, 2.3);
        p.drawRoundedRect(QRectF(13.8, 13, 4.4, 12.5), 1.2, 1.2);
    });

    save(dir, "exit", [](QPainter& p) {
        // Door frame and an open door, an arrow going out.
        p.setPen(QPen(Outline, 1));
        p.setBrush(QColor(235, 235, 230));
        p.drawRect(QRectF(3.5, 2.5, 14, 27));
        QPolygonF door;
        door << QPointF(3.5, 2.5) << QPointF(11.5, 5.5) << QPointF(11.5, 31) << QPointF(3.5, 29.5);
        p.setBrush(QColor(150, 95, 45));
        p.drawPolygon(door);
        p.setBrush(QColor(240, 200, 60));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(9.5, 17), 1.2, 1.2);
        arrow(p, QPointF(14, 16), QPointF(31, 16), 3.5, QColor(200, 40, 40));
    });

    save(dir, "save-table", [](QPainter& p) {
        // A diskette whose label is the settings table.
        QPainterPath body;
        body.moveTo(3.5, 3.5);
        body.lineTo(25, 3.5);
        body.lineTo(28.5, 7);
        body.lineTo(28.5, 28.5);
        body.lineTo(3.5, 28.5);
        body.closeSubpath();
        p.setPen(QPen(Outline, 1));
        p.setBrush(QColor(45, 85, 160));
        p.drawPath(body);
        p.setBrush(QColor(200, 205, 215));
        p.drawRect(QRectF(9.5, 3.5, 12, 8));
        p.setBrush(QColor(45, 85, 160));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(17, 5, 3, 5));
        table(p, QRectF(6.5, 15.5, 19, 13));
    });

    save(dir, "load-table", [](QPainter& p) {
        // An open folder with the settings table coming out of it.
        p.setPen(QPen(Outline, 1));
        p.setBrush(QColor(200, 150, 40));
        QPainterPath back;
        back.moveTo(1.5, 29.5);
        back.lineTo(1.5, 9.5);
        back.lineTo(4.5, 6.5);
        back.lineTo(11.5, 6.5);
        back.lineTo(13.5, 9.5);
        back.lineTo(26.5, 9.5);
        back.lineTo(26.5, 29.5);
        back.closeSubpath();
        p.drawPath(back);
        table(p, QRectF(7.5, 2.5, 16, 17));
        QPolygonF front;
        front << QPointF(1.5, 29.5) << QPointF(6.5, 15.5) << QPointF(30.5, 15.5)
              << QPointF(26.5, 29.5);
        p.setPen(QPen(Outline, 1));
        p.setBrush(QColor(245, 200, 70));
        p.drawPolygon(front);
        arrow(p, QPointF(16, 28), QPointF(16, 17), 3, QColor(40, 150, 60));
    });

    save(dir, "window", [](QPainter& p) {
        // A remote control sending to the receiver.
        p.setPen(QPen(Outline, 1));
        p.setBrush(QColor(55, 60, 70));
        p.drawRoundedRect(QRectF(8.5, 7.5, 13, 23), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 50, 40));
        p.drawEllipse(QPointF(15, 10.5), 1.5, 1.5);
        const QColor keys[] = {QColor(90, 200, 90), QColor(240, 200, 60), QColor(80, 150, 240)};
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 2; ++col) {
                p.setBrush(keys[(row + col) % 3]);
                p.drawRoundedRect(QRectF(11 + col * 5, 14 + row * 4, 3.5, 2.5), 0.8, 0.8);
            }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(230, 50, 40), 1.4));
        for (int i = 0; i < 3; ++i) {
            const qreal r = 3 + i * 3;
            p.drawArc(QRectF(15 - r, 5 - r, 2 * r, 2 * r), 30 * 16, 60 * 16);
        }
    });
    return 0;
}

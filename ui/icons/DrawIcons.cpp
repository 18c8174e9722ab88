// Draws the window's pictures into the folder given as the argument:
//   rc-draw-icons ui/icons
// Each picture is drawn anew at each size, its lines and edges placed on whole device pixels,
// so that every size is sharp rather than scaled from another:
//   window-N.png   the window icon at the desktop's icon sizes (16 to 256), and window.ico
//   NAME-N.png     the tool-button pictures at 32, 40, 48 and 64 (screen scales 1 to 2)
// The pictures are kept in the repository; run this only to change them.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <vector>

namespace {

// The pictures are designed on a 32 x 32 grid.
constexpr int DesignSize = 32;
const int WindowSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
const int ButtonSizes[] = {32, 40, 48, 64};
// The sizes that go into the Windows icon file.
const int IcoSizes[] = {16, 24, 32, 48, 64, 256};

const QColor Outline(40, 40, 40);
const QColor Device(70, 80, 95);
const QColor Sheet(250, 250, 245);
const QColor Grid(150, 160, 175);

// A painter on the 32-unit design grid that puts what it draws on whole device pixels at the
// picture's real size: pen widths become whole pixels (at least one), and a line or edge drawn
// with an odd width lies on a pixel's centre, with an even width or none between pixels.
class Canvas
{
public:
    Canvas(QPainter& painter, int size) : p(painter), s(qreal(size) / DesignSize)
    {
        setPen(Qt::NoPen);
    }

    // A scale of one or more has room for the pictures' small details.
    bool detailed() const { return s >= 1; }

    void setPen(const QColor& color, qreal width, Qt::PenCapStyle cap = Qt::SquareCap)
    {
        m_width = std::max<qreal>(1, std::round(width * s));
        p.setPen(QPen(color, m_width, Qt::SolidLine, cap, Qt::BevelJoin));
    }
    void setPen(Qt::PenStyle)
    {
        m_width = 0;
        p.setPen(Qt::NoPen);
    }
    void setBrush(const QBrush& brush) { p.setBrush(brush); }

    qreal snap(qreal v) const
    {
        const qreal offset = int(m_width) % 2 ? 0.5 : 0;
        return std::round(v * s - offset) + offset;
    }
    QPointF snap(QPointF point) const { return {snap(point.x()), snap(point.y())}; }
    QRectF snap(const QRectF& r) const
    {
        const qreal left = snap(r.left()), top = snap(r.top());
        return QRectF(QPointF(left, top), QPointF(std::max(snap(r.right()), left + 1),
                                                  std::max(snap(r.bottom()), top + 1)));
    }
    // The top left corner snapped and the size rounded, so that equal shapes stay equal.
    QRectF snapSized(const QRectF& r) const
    {
        return QRectF(snap(r.topLeft()), QSizeF(std::max<qreal>(1, std::round(r.width() * s)),
                                                std::max<qreal>(1, std::round(r.height() * s))));
    }
    // Unsnapped, for round things whose edges are shaded anyway.
    QPointF scaled(QPointF point) const { return point * s; }
    qreal scaled(qreal v) const { return v * s; }

    void rect(const QRectF& r) { p.drawRect(snap(r)); }
    void sizedRect(const QRectF& r) { p.drawRect(snapSized(r)); }
    void roundedRect(const QRectF& r, qreal radius)
    {
        p.drawRoundedRect(snap(r), scaled(radius), scaled(radius));
    }
    void line(QPointF a, QPointF b) { p.drawLine(snap(a), snap(b)); }
    void ellipse(QPointF centre, qreal rx, qreal ry)
    {
        p.drawEllipse(scaled(centre), std::max<qreal>(scaled(rx), 0.7),
                      std::max<qreal>(scaled(ry), 0.7));
    }
    void ellipse(const QRectF& r) { p.drawEllipse(snap(r)); }
    void arc(const QRectF& r, int start, int span)
    {
        p.drawArc(QRectF(scaled(r.topLeft()), scaled(r.bottomRight())), start, span);
    }
    void polygon(const QPolygonF& points)
    {
        QPolygonF snapped;
        for (const QPointF& point : points)
            snapped << snap(point);
        p.drawPolygon(snapped);
    }
    void path(const QPainterPath& path)
    {
        QPainterPath snapped = path;
        for (int i = 0; i < snapped.elementCount(); ++i) {
            const QPointF point = snap(QPointF(snapped.elementAt(i)));
            snapped.setElementPositionAt(i, point.x(), point.y());
        }
        p.drawPath(snapped);
    }
    // A closed outline through the corners, in order.
    void outline(std::initializer_list<QPointF> corners)
    {
        QPainterPath shape;
        for (const QPointF& corner : corners) {
            if (shape.elementCount() == 0)
                shape.moveTo(corner);
            else
                shape.lineTo(corner);
        }
        shape.closeSubpath();
        path(shape);
    }

    QPainter& p;
    const qreal s;

private:
    qreal m_width = 0;
};

using Drawing = std::function<void(Canvas&)>;

QImage draw(int size, const Drawing& drawing)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Canvas canvas(p, size);
    drawing(canvas);
    p.end();
    return image;
}

bool save(const QImage& image, const QString& path)
{
    if (image.save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// A Windows icon file whose images are PNGs (read by Windows Vista and later).
bool saveIco(const QString& path, const Drawing& drawing)
{
    std::vector<std::pair<int, QByteArray>> images;
    for (int size : IcoSizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        draw(size, drawing).save(&buffer, "PNG");
        images.emplace_back(size, png);
    }
    QByteArray ico;
    auto put16 = [&ico](int v) { ico.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto put32 = [&put16](int v) {
        put16(v & 0xffff);
        put16((v >> 16) & 0xffff);
    };
    put16(0);
    put16(1); // an icon
    put16(int(images.size()));
    int offset = 6 + 16 * int(images.size());
    for (const auto& [size, png] : images) {
        ico.append(char(size == 256 ? 0 : size)).append(char(size == 256 ? 0 : size));
        ico.append(char(0)).append(char(0)); // no palette, reserved
        put16(1);                            // colour planes
        put16(32);                           // bits per pixel
        put32(int(png.size()));
        put32(offset);
        offset += int(png.size());
    }
    for (const auto& image : images)
        ico.append(image.second);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(ico) == ico.size())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// A filled arrow from one point to another, shaft width w.
void arrow(Canvas& c, QPointF from, QPointF to, qreal w, const QColor& color)
{
    const QLineF line(from, to);
    const qreal head = w * 2.2;
    QLineF shaft = line;
    shaft.setLength(line.length() - head);
    c.setPen(color, w, Qt::FlatCap);
    c.line(shaft.p1(), shaft.p2());
    QLineF normal = line.normalVector();
    normal.setLength(head * 0.9);
    const QPointF base = shaft.p2();
    const QPointF side = normal.p2() - normal.p1();
    c.setPen(Qt::NoPen);
    c.setBrush(color);
    c.outline({to, base + side, base - side});
}

// The receiver: a small dark box with a lit LED and an antenna.
void receiver(Canvas& c, QRectF box)
{
    c.setPen(Outline, 1);
    c.setBrush(Device);
    c.roundedRect(box, 2);
    c.setBrush(QColor(90, 230, 90));
    c.setPen(Qt::NoPen);
    c.ellipse(QPointF(box.left() + 3.5, box.top() + 3.5), 1.6, 1.6);
    c.setPen(Outline, 1.5);
    c.line(QPointF(box.right() - 3, box.top()), QPointF(box.right() - 1, box.top() - 5));
}

// The settings table: a sheet with rows.
void table(Canvas& c, QRectF sheet)
{
    c.setPen(Outline, 1);
    c.setBrush(Sheet);
    c.rect(sheet);
    c.setPen(Grid, 1);
    const qreal step = c.s < 1.4 ? 3 : 2.5; // more rows where they fit
    for (qreal y = sheet.top() + step + 0.5; y < sheet.bottom() - 1; y += step)
        c.line(QPointF(sheet.left() + 2, y), QPointF(sheet.right() - 2, y));
    c.line(QPointF(sheet.left() + sheet.width() * 0.45, sheet.top() + 1),
           QPointF(sheet.left() + sheet.width() * 0.45, sheet.bottom() - 1));
}

// A plug and a socket; joined when the port is open.
void plug(Canvas& c, bool joined)
{
    const qreal gap = joined ? 0 : 6;
    const QColor body = joined ? QColor(40, 150, 60) : QColor(190, 60, 50);
    // Cable and socket on the left.
    c.setPen(Outline, 3, Qt::RoundCap);
    c.line(QPointF(1, 16), QPointF(6, 16));
    c.setPen(Outline, 1);
    c.setBrush(QColor(120, 125, 135));
    c.roundedRect(QRectF(6, 9, 8, 14), 2);
    // Plug with two pins on the right.
    const qreal x = 14 + gap;
    c.setBrush(QColor(200, 200, 200));
    c.rect(QRectF(x - 4, 11.5, 4, 2));
    c.rect(QRectF(x - 4, 18.5, 4, 2));
    c.setBrush(body);
    c.roundedRect(QRectF(x, 8, 9, 16), 2);
    c.setPen(Outline, 3, Qt::RoundCap);
    c.line(QPointF(x + 9, 16), QPointF(31, 16));
    if (!joined) {
        c.setPen(QColor(190, 60, 50), 1.5);
        c.line(QPointF(14.5, 4), QPointF(18.5, 6.5));
        c.line(QPointF(16.5, 1.5), QPointF(16.5, 5.5));
        c.line(QPointF(14.5, 28), QPointF(18.5, 25.5));
        c.line(QPointF(16.5, 30.5), QPointF(16.5, 26.5));
    }
}

void portClosed(Canvas& c)
{
    plug(c, false);
}
void portOpen(Canvas& c)
{
    plug(c, true);
}

void readArrow(Canvas& c)
{
    receiver(c, QRectF(17.5, 6.5, 13, 9));
    table(c, QRectF(1.5, 13.5, 15, 17));
    arrow(c, QPointF(23, 17), QPointF(12, 27.5), 3, QColor(30, 110, 200));
}

void writeArrow(Canvas& c)
{
    receiver(c, QRectF(17.5, 6.5, 13, 9));
    table(c, QRectF(1.5, 13.5, 15, 17));
    arrow(c, QPointF(10, 22), QPointF(24, 14), 3, QColor(220, 120, 20));
}

void compareGlass(Canvas& c)
{
    // The table held up to the receiver under a magnifying glass.
    receiver(c, QRectF(17.5, 4.5, 13, 9));
    table(c, QRectF(1.5, 9.5, 15, 20));
    c.setPen(Outline, 3.5, Qt::RoundCap);
    c.line(QPointF(25.5, 25.5), QPointF(30, 30));
    c.setPen(Outline, 1.5);
    c.setBrush(QColor(190, 225, 250, 210));
    c.ellipse(QPointF(20.5, 20.5), 6.5, 6.5);
    c.setPen(QColor(40, 150, 60), 1.5, Qt::RoundCap);
    c.line(QPointF(17.5, 20.5), QPointF(23.5, 20.5));
    c.line(QPointF(17.5, 23), QPointF(23.5, 23));
}

void tableFile(Canvas& c)
{
    // A file, its corner turned down, holding the settings table.
    c.setPen(Outline, 1);
    c.setBrush(Sheet);
    c.outline({{5.5, 2.5}, {20.5, 2.5}, {26.5, 8.5}, {26.5, 29.5}, {5.5, 29.5}});
    c.setBrush(QColor(205, 210, 220));
    c.outline({{20.5, 2.5}, {20.5, 8.5}, {26.5, 8.5}});
    c.setPen(Qt::NoPen);
    c.setBrush(QColor(45, 85, 160));
    c.rect(QRectF(8, 5, 10, 3));
    c.setPen(Grid, 1);
    const qreal step = c.s < 1.4 ? 3 : 2.5;
    for (qreal y = 11.5; y < 28; y += step)
        c.line(QPointF(8, y), QPointF(24, y));
    c.line(QPointF(13.5, 10.5), QPointF(13.5, 27.5));
}

void about(Canvas& c)
{
    c.setPen(QColor(20, 70, 150), 1);
    c.setBrush(QColor(40, 110, 210));
    c.ellipse(QRectF(2.5, 2.5, 27, 27));
    c.setPen(Qt::NoPen);
    c.setBrush(Qt::white);
    c.ellipse(QPointF(16, 9.5), 2.3, 2.3);
    c.roundedRect(QRectF(13.8, 13, 4.4, 12.5), 1.2);
}

void exitDoor(Canvas& c)
{
    // Door frame and an open door, an arrow going out.
    c.setPen(Outline, 1);
    c.setBrush(QColor(235, 235, 230));
    c.rect(QRectF(3.5, 2.5, 14, 27));
    QPolygonF door;
    door << QPointF(3.5, 2.5) << QPointF(11.5, 5.5) << QPointF(11.5, 31) << QPointF(3.5, 29.5);
    c.setBrush(QColor(150, 95, 45));
    c.polygon(door);
    c.setBrush(QColor(240, 200, 60));
    c.setPen(Qt::NoPen);
    c.ellipse(QPointF(9.5, 17), 1.2, 1.2);
    arrow(c, QPointF(14, 16), QPointF(31, 16), 3.5, QColor(200, 40, 40));
}

void saveTable(Canvas& c)
{
    // A diskette whose label is the settings table.
    c.setPen(Outline, 1);
    c.setBrush(QColor(45, 85, 160));
    c.outline({{3.5, 3.5}, {25, 3.5}, {28.5, 7}, {28.5, 28.5}, {3.5, 28.5}});
    c.setBrush(QColor(200, 205, 215));
    c.rect(QRectF(9.5, 3.5, 12, 8));
    c.setBrush(QColor(45, 85, 160));
    c.setPen(Qt::NoPen);
    c.rect(QRectF(17, 5, 3, 5));
    table(c, QRectF(6.5, 15.5, 19, 13));
}

void loadTable(Canvas& c)
{
    // An open folder with the settings table coming out of it.
    c.setPen(Outline, 1);
    c.setBrush(QColor(200, 150, 40));
    c.outline(
        {{1.5, 29.5}, {1.5, 9.5}, {4.5, 6.5}, {11.5, 6.5}, {13.5, 9.5}, {26.5, 9.5}, {26.5, 29.5}});
    table(c, QRectF(7.5, 2.5, 16, 17));
    QPolygonF front;
    front << QPointF(1.5, 29.5) << QPointF(6.5, 15.5) << QPointF(30.5, 15.5) << QPointF(26.5, 29.5);
    c.setPen(Outline, 1);
    c.setBrush(QColor(245, 200, 70));
    c.polygon(front);
    arrow(c, QPointF(16, 28), QPointF(16, 17), 3, QColor(40, 150, 60));
}

void settingsSheet(Canvas& c)
{
    // A page with a title and the settings table, a red PDF tag on its corner.
    c.setPen(Outline, 1);
    c.setBrush(Qt::white);
    c.rect(QRectF(4.5, 1.5, 20, 28));
    c.setPen(Qt::NoPen);
    c.setBrush(Outline);
    c.rect(QRectF(7, 4, 11, 2));
    table(c, QRectF(6.5, 8.5, 16, 14));
    c.setPen(QColor(140, 20, 20), 1);
    c.setBrush(QColor(200, 40, 40));
    c.roundedRect(QRectF(14.5, 19.5, 16, 11), 1.5);
    c.setPen(Qt::white, 1.5, Qt::FlatCap);
    for (qreal y : {23.0, 27.0})
        c.line(QPointF(17.5, y), QPointF(27.5, y));
}

// A remote control sending to the receiver. Below 32 px it keeps fewer keys and waves, each a
// whole pixel or more.
void window(Canvas& c)
{
    const bool detailed = c.detailed();
    c.setPen(Outline, 1);
    c.setBrush(QColor(55, 60, 70));
    c.roundedRect(QRectF(8.5, 7.5, 13, 23), detailed ? 3 : 2);
    c.setPen(Qt::NoPen);
    c.setBrush(QColor(230, 50, 40));
    c.ellipse(QPointF(15, 10.5), 1.5, 1.5);
    const QColor keys[] = {QColor(90, 200, 90), QColor(240, 200, 60), QColor(80, 150, 240)};
    const int rows = detailed ? 4 : 3;
    const qreal pitch = detailed ? 4 : 5;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < 2; ++col) {
            c.setBrush(keys[(row + col) % 3]);
            const QRectF key = detailed ? QRectF(11 + col * 5, 14 + row * pitch, 3.5, 2.5)
                                        : QRectF(10.5 + col * 6, 14 + row * pitch, 3, 2.5);
            if (detailed)
                c.roundedRect(key, 0.8);
            else
                c.sizedRect(key);
        }
    c.setBrush(Qt::NoBrush);
    c.setPen(QColor(230, 50, 40), detailed ? 1.4 : 2);
    const int waves = detailed ? 3 : 2;
    // The waves spread from above the remote; the small ones from its corner, to stay inside.
    const QPointF from = detailed ? QPointF(15, 5) : QPointF(21, 8);
    for (int i = 0; i < waves; ++i) {
        const qreal r = detailed ? 3 + i * 3 : 4 + i * 4;
        const int start = detailed ? 30 : 0, span = detailed ? 60 : 90;
        c.arc(QRectF(from.x() - r, from.y() - r, 2 * r, 2 * r), start * 16, span * 16);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    auto file = [&dir](const char* name, int size) {
        return dir.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(name)).arg(size));
    };

    bool ok = true;
    for (int size : WindowSizes)
        ok = save(draw(size, window), file("window", size)) && ok;
    ok = saveIco(dir.filePath(QStringLiteral("window.ico")), window) && ok;

    const std::pair<const char*, Drawing> buttons[] = {
        {"port-closed", portClosed}, {"port-open", portOpen},   {"read", readArrow},
        {"write", writeArrow},       {"about", about},          {"exit", exitDoor},
        {"compare", compareGlass},   {"table-file", tableFile}, {"save-table", saveTable},
        {"load-table", loadTable},   {"sheet", settingsSheet}};
    for (const auto& [name, drawing] : buttons)
        for (int size : ButtonSizes)
            ok = save(draw(size, drawing), file(name, size)) && ok;
    return ok ? 0 : 1;
}

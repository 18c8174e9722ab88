// The settings sheet drawn: the faces loaded from the resource, the heading with the date and
// the port, the twelve outputs as a table (a code the write would refuse marked), the lines for
// notes and the foot, on one A4 page written as PDF in memory.
#include "SettingsSheet.h"

#include "HexText.h"
#include "Messages.h"
#include "OutputNumber.h"
#include "Version.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <vector>

namespace {

QString sheetText(const char* text)
{
    return QCoreApplication::translate("SettingsSheet", text);
}

// The two faces the sheet draws in, loaded once from the resource: their family names, empty
// when a face could not be loaded.
struct SheetFaces
{
    QString sans;
    QString mono;
};

QString loadFace(const QString& resource)
{
    const int id = QFontDatabase::addApplicationFont(resource);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return id < 0 || families.isEmpty() ? QString() : families.constFirst();
}

const SheetFaces& sheetFaces()
{
    static const SheetFaces faces{loadFace(QStringLiteral(":/sheet/fonts/DejaVuSans.ttf")),
                                  loadFace(QStringLiteral(":/sheet/fonts/DejaVuSansMono.ttf"))};
    return faces;
}

// One character of a code as the sheet draws it.
struct CodeCell
{
    QString text;
    bool escaped = false; // the character stands for one that cannot be seen or drawn
    bool sans = false;    // the monospaced face lacks it, the sans face has it
};

QString codePoint(const char* prefix, char32_t c)
{
    return QLatin1String(prefix) +
           QStringLiteral("%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
}

// The characters of code in their stored order: a format or control character (a direction
// override, a zero-width one, a line break) as "\uXXXX", one that neither carried face has (or
// a private-use one, or one beyond U+FFFF) as "U+XXXX", any other as itself, in the monospaced
// face where it has it.
std::vector<CodeCell> codeCells(const rc::CodeText& code, const QFont& mono, const QFont& sans)
{
    const QFontMetricsF inMono(mono), inSans(sans);
    std::vector<CodeCell> cells;
    for (const char32_t c : code) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            cells.push_back({codePoint("\\u", c), true, false});
            continue;
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
            cells.push_back({codePoint("U+", c), true, false});
            continue;
        default:
            break;
        }
        // Qt's PDF writer maps no glyph of a character beyond U+FFFF back to its text (pdftotext
        // reads blanks), so such a character is drawn as its number too.
        if (c > 0xFFFF)
            cells.push_back({codePoint("U+", c), true, false});
        else if (inMono.inFontUcs4(c))
            cells.push_back({QString::fromUcs4(&c, 1), false, false});
        else if (inSans.inFontUcs4(c))
            cells.push_back({QString::fromUcs4(&c, 1), false, true});
        else
            cells.push_back({codePoint("U+", c), true, false});
    }
    return cells;
}

// Page geometry in millimetres; the painter works in the writer's dots.
constexpr double PageWidth = 210;
constexpr double Margin = 20;
constexpr double TextWidth = PageWidth - 2 * Margin;
constexpr double RowHeight = 8;
constexpr double NoteLinePitch = 9;
constexpr double NotesBottom = 268;
constexpr double FootTop = 280;
// The table's columns: output, button code, action, time.
constexpr double Columns[] = {20, 54, 56, 40};

class Page
{
public:
    Page(QPainter& painter, const SheetFaces& faces, double dotsPerMm)
        : m_painter(painter), m_faces(faces), m_dots(dotsPerMm)
    {}

    double dots(double mm) const { return mm * m_dots; }
    QRectF box(double x, double y, double w, double h) const
    {
        return {dots(x), dots(y), dots(w), dots(h)};
    }

    void useFont(bool mono, double points, const QColor& colour = Qt::black)
    {
        QFont font(mono ? m_faces.mono : m_faces.sans);
        font.setPointSizeF(points);
        // The face as loaded, no substitute from the system; and no ligatures, so that "fi"
        // reads back from the PDF as two letters.
        font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping));
        m_painter.setFont(font);
        m_painter.setPen(colour);
    }

    // Text on one line in the box, cut with an ellipsis where it would not fit.
    void text(const QRectF& box, const QString& text, int align = Qt::AlignLeft | Qt::AlignVCenter)
    {
        const QString shown = QFontMetricsF(m_painter.font(), m_painter.device())
                                  .elidedText(text, Qt::ElideRight, box.width());
        m_painter.drawText(box, align | Qt::TextSingleLine, shown);
    }

    // A code on one line in the box, in the monospaced face, character by character from the
    // left, so that nothing reorders it: right-to-left letters, and the controls that would turn
    // the text round, stand in the order the receiver will hold them. A letter the monospaced
    // face lacks comes from the sans face; a format or control character is drawn as its escape
    // ("\u202E"), one neither face has as its number ("U+4E2D"), both in grey. A code too long
    // for the box is drawn smaller, down to 6 pt, and then cut with an ellipsis.
    void code(const QRectF& box, const rc::CodeText& code)
    {
        const QColor colour = m_painter.pen().color();
        QFont mono = m_painter.font();
        QFont sans = mono;
        sans.setFamily(m_faces.sans);
        const std::vector<CodeCell> cells = codeCells(code, mono, sans);
        const auto advance = [this](const QFont& face, const QString& text) {
            return QFontMetricsF(face, m_painter.device()).horizontalAdvance(text);
        };
        const auto widthOf = [&] {
            double width = 0;
            for (const CodeCell& cell : cells)
                width += advance(cell.sans ? sans : mono, cell.text);
            return width;
        };
        const double full = widthOf();
        if (full > box.width()) {
            const double points = std::max(6.0, mono.pointSizeF() * box.width() / full);
            mono.setPointSizeF(points);
            sans.setPointSizeF(points);
        }
        const QString ellipsis(QChar(0x2026));
        const bool cut = widthOf() > box.width();
        const double end = box.right() - (cut ? advance(mono, ellipsis) : 0);
        double x = box.left();
        for (const CodeCell& cell : cells) {
            const QFont& face = cell.sans ? sans : mono;
            const double width = advance(face, cell.text);
            if (x + width > end)
                break;
            m_painter.setFont(face);
            m_painter.setPen(cell.escaped ? QColor(110, 110, 110) : colour);
            m_painter.drawText(QRectF(x, box.top(), width, box.height()),
                               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cell.text);
            x += width;
        }
        m_painter.setFont(mono);
        m_painter.setPen(colour);
        if (cut)
            m_painter.drawText(QRectF(x, box.top(), box.right() - x, box.height()),
                               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ellipsis);
    }

    // Text wrapped at word breaks within the box.
    void paragraph(const QRectF& box, const QString& text)
    {
        m_painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }

    void line(double x1, double y1, double x2, double y2, double widthMm, const QColor& colour)
    {
        QPen pen(colour);
        pen.setWidthF(dots(widthMm));
        m_painter.setPen(pen);
        m_painter.drawLine(QPointF(dots(x1), dots(y1)), QPointF(dots(x2), dots(y2)));
    }

    QPainter& painter() { return m_painter; }

private:
    QPainter& m_painter;
    const SheetFaces& m_faces;
    double m_dots;
};

QString actionShown(int index)
{
    return index == rc::NoSelection ? sheetText(QT_TRANSLATE_NOOP("SettingsSheet", "не выбрано"))
                                    : actionWord(index);
}

QString timeShown(int index)
{
    return index == rc::NoSelection ? sheetText(QT_TRANSLATE_NOOP("SettingsSheet", "не выбрано"))
                                    : QString::number(index + 1);
}

// The table of the twelve outputs from top; returns whether a code was marked as refused.
bool drawTable(Page& page, const rc::Table& table, double top)
{
    const QString headers[] = {sheetText(QT_TRANSLATE_NOOP("SettingsSheet", "Выход")),
                               sheetText(QT_TRANSLATE_NOOP("SettingsSheet", "Код кнопки")),
                               sheetText(QT_TRANSLATE_NOOP("SettingsSheet", "Действие")),
                               sheetText(QT_TRANSLATE_NOOP("SettingsSheet", "Время"))};
    const double pad = 2;
    page.painter().fillRect(page.box(Margin, top, TextWidth, RowHeight), QColor(230, 230, 230));
    double x = Margin;
    page.useFont(false, 10);
    for (int c = 0; c < 4; ++c) {
        page.text(page.box(x + pad, top, Columns[c] - 2 * pad, RowHeight), headers[c]);
        x += Columns[c];
    }
    bool marked = false;
    for (int n = 1; n <= rc::OutputCount; ++n) {
        const rc::OutputRow& row = table[static_cast<std::size_t>(n - 1)];
        const double y = top + RowHeight * n;
        const bool refused = !rc::isSendableCode(row.code);
        marked = marked || refused;
        x = Margin;
        page.useFont(false, 11);
        page.text(page.box(x + pad, y, Columns[0] - 2 * pad, RowHeight), outputNumber(n));
        x += Columns[0];
        if (refused) {
            page.painter().fillRect(page.box(x, y, Columns[1], RowHeight), QColor(255, 225, 225));
            const double codeWidth = 22; // eight characters of the monospaced face at 11 pt
            page.useFont(true, 11);
            page.code(page.box(x + pad, y, codeWidth - pad, RowHeight), row.code);
            page.useFont(false, 8, QColor(160, 0, 0));
            page.text(page.box(x + codeWidth, y, Columns[1] - codeWidth - pad, RowHeight),
                      sheetText(QT_TRANSLATE_NOOP("SettingsSheet", "ошибочный код")));
        } else {
            page.useFont(true, 11);
            page.code(page.box(x + pad, y, Columns[1] - 2 * pad, RowHeight), row.code);
        }
        x += Columns[1];
        page.useFont(false, 11);
        page.text(page.box(x + pad, y, Columns[2] - 2 * pad, RowHeight), actionShown(row.action));
        x += Columns[2];
        page.text(page.box(x + pad, y, Columns[3] - 2 * pad, RowHeight), timeShown(row.time));
    }
    // The rules: a line under each row and between the columns.
    const double bottom = top + RowHeight * (rc::OutputCount + 1);
    for (int r = 0; r <= rc::OutputCount + 1; ++r) {
        const double y = top + RowHeight * r;
        const bool outer = r == 0 || r == 1 || r == rc::OutputCount + 1;
        page.line(Margin, y, Margin + TextWidth, y, outer ? 0.4 : 0.15, Qt::black);
    }
    x = Margin;
    for (int c = 0; c <= 4; ++c) {
        page.line(x, top, x, bottom, c == 0 || c == 4 ? 0.4 : 0.15, Qt::black);
        if (c < 4)
            x += Columns[c];
    }
    return marked;
}

void drawSheet(Page& page, const SheetContent& content)
{
    page.useFont(false, 18);
    page.text(page.box(Margin, Margin, TextWidth, 10),
              sheetText(QT_TRANSLATE_NOOP("SettingsSheet", "Лист настроек приёмника ДУ")));
    page.useFont(false, 10);
    double y = Margin + 13;
    page.text(page.box(Margin, y, TextWidth, 6),
              sheetText(QT_TRANSLATE_NOOP("SettingsSheet", "Дата: %1"))
                  .arg(content.made.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    y += 6;
    if (!content.port.isEmpty()) {
        const QString port =
            content.portDescription.isEmpty()
                ? content.port
                : QStringLiteral("%1 — %2").arg(content.port, content.portDescription);
        page.text(page.box(Margin, y, TextWidth, 6),
                  sheetText(QT_TRANSLATE_NOOP("SettingsSheet", "Порт: %1")).arg(port));
    }
    y += 10;
    const bool marked = drawTable(page, content.table, y);
    y += RowHeight * (rc::OutputCount + 1) + 2;
    if (marked) {
        page.useFont(false, 8, QColor(160, 0, 0));
        page.paragraph(
            page.box(Margin, y, TextWidth, 8),
            sheetText(QT_TRANSLATE_NOOP("SettingsSheet",
                                        "Ошибочный код запись не отправит: нужно 8 знаков без "
                                        "пробелов, последние четыре — шестнадцатеричные цифры")));
    }
    y += 10;
    page.useFont(false, 11);
    page.text(page.box(Margin, y, TextWidth, 7),
              sheetText(QT_TRANSLATE_NOOP("SettingsSheet", "Объект, примечания")));
    for (double line = y + 7 + NoteLinePitch; line <= NotesBottom; line += NoteLinePitch)
        page.line(Margin, line, Margin + TextWidth, line, 0.15, QColor(120, 120, 120));
    page.line(Margin, FootTop, Margin + TextWidth, FootTop, 0.15, QColor(120, 120, 120));
    page.useFont(false, 8, QColor(80, 80, 80));
    page.text(page.box(Margin, FootTop + 1, TextWidth, 5),
              QStringLiteral("rc-configurator %1").arg(QLatin1String(RC_VERSION)));
}

} // namespace

SheetResult settingsSheetPdf(const SheetContent& content)
{
    const SheetFaces& faces = sheetFaces();
    if (faces.sans.isEmpty() || faces.mono.isEmpty())
        return {false,
                {},
                sheetText(QT_TRANSLATE_NOOP("SettingsSheet",
                                            "шрифты листа не загрузились (нужна графическая "
                                            "часть Qt со шрифтами)"))};
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(600);
        writer.setTitle(
            sheetText(QT_TRANSLATE_NOOP("SettingsSheet", "Лист настроек приёмника ДУ")));
        writer.setCreator(QStringLiteral("rc-configurator %1").arg(QLatin1String(RC_VERSION)));
        QPainter painter;
        if (!painter.begin(&writer))
            return {false,
                    {},
                    sheetText(QT_TRANSLATE_NOOP("SettingsSheet", "лист не удалось нарисовать"))};
        Page page(painter, faces, writer.resolution() / 25.4);
        drawSheet(page, content);
        painter.end();
    }
    return {true, pdf, {}};
}

QString settingsSheetFileName(const QDate& day)
{
    return sheetText(QT_TRANSLATE_NOOP("SettingsSheet", "лист-настроек-%1.pdf"))
        .arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

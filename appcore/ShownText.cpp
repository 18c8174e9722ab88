/*
 * Makes outside text printable. byteCarried finds the code units U+DC80 to U+DCFF that carry a
 * file name's non-UTF-8 bytes, and withBytesShown cuts the text at them. It passes each piece
 * between them through a given function and puts \xNN where each byte was. shownText escapes
 * controls and format characters in those pieces, shownFileName leaves them as they are, and
 * shownLines applies shownText line by line.
 */
#include "ShownText.h"

#include "TableFile.h"

#include <QStringList>

namespace {

QString hex(char32_t c, int digits)
{
    return QString::number(unsigned(c), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// The text, each carried byte as \xNN and each character else as shown gives it.
template <typename Shown> QString withBytesShown(const QString& text, Shown shown)
{
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    // The loop runs one past the end so the last piece is flushed. In "a", U+DCFF, "b", it gives
    // "a\xFFb".
    for (qsizetype at = 0; at <= text.size(); ++at) {
        const int byte = at < text.size() ? byteCarried(text, at) : -1;
        if (byte < 0 && at < text.size())
            continue;
        result += shown(text.mid(from, at - from));
        if (byte >= 0)
            result += QLatin1String("\\x") + hex(char32_t(byte), 2);
        from = at + 1;
    }
    return result;
}

} // namespace

int byteCarried(const QString& text, qsizetype at)
{
    const char16_t u = text.at(at).unicode();
    // A low surrogate that follows a high one is half of a real character, not a byte. A carried
    // unit returns its byte, so U+DCE9 gives 0xE9.
    if (u < 0xDC80 || u > 0xDCFF || (at > 0 && text.at(at - 1).isHighSurrogate()))
        return -1;
    return u - 0xDC00;
}

QString shownFileName(const QString& name)
{
    return withBytesShown(name, [](const QString& part) { return part; });
}

QString shownText(const QString& text)
{
    return withBytesShown(text, [](const QString& part) {
        QString shown;
        shown.reserve(part.size());
        // Converting to UTF-32 joins surrogate pairs, so a format character above U+FFFF is
        // escaped whole as \U with eight digits.
        for (const char32_t c : part.toStdU32String()) {
            if (rc::isControlCharacter(c))
                shown += QLatin1String("\\x") + hex(c, 2);
            else if (rc::isFormatCharacter(c))
                shown += c > 0xFFFF ? QLatin1String("\\U") + hex(c, 8)
                                    : QLatin1String("\\u") + hex(c, 4);
            else
                shown += QString::fromUcs4(&c, 1);
        }
        return shown;
    });
}

QString shownLines(const QString& text)
{
    // Splitting on the newline before escaping keeps the line breaks; otherwise shownText would
    // turn each one into \x0A.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = shownText(line);
    return lines.join(QLatin1Char('\n'));
}

#include "ShownText.h"

#include "TableFile.h"

#include <QStringList>

QString shownText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    const std::u32string characters = text.toStdU32String();
    const auto hex = [](char32_t c, int digits) {
        return QString::number(unsigned(c), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
    };
    for (const char32_t c : characters) {
        if (rc::isControlCharacter(c))
            shown += QLatin1String("\\x") + hex(c, 2);
        else if (rc::isFormatCharacter(c))
            shown +=
                c > 0xFFFF ? QLatin1String("\\U") + hex(c, 8) : QLatin1String("\\u") + hex(c, 4);
        else
            shown += QString::fromUcs4(&c, 1);
    }
    return shown;
}

QString shownLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = shownText(line);
    return lines.join(QLatin1Char('\n'));
}

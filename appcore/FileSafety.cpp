/*
 * Turns file names between the system's bytes and QString, and builds refusal texts and the
 * numbered names for new files. Well-formed UTF-8 is decoded as usual, while each stray byte
 * becomes the character carriedByte gives it. byteCarried maps such characters back, so
 * fileNameBytes restores the exact bytes that fileNameFromBytes read.
 */
#include "FileSafety.h"

#include "ShownText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// The character that the UTF-8 sequence at bytes[at] encodes, with its length; nothing when the
// bytes there are no well-formed UTF-8 (a stray byte, an overlong form, a surrogate).
std::optional<std::pair<char32_t, int>> utf8At(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return std::pair<char32_t, int>{lead, 1};
    // A lead byte of 0x80–0xBF is a continuation byte, and 0xC0 or 0xC1 could only start an
    // overlong two-byte form, so both get length 0 and are refused. A lead above 0xF4 would encode
    // a value beyond 0x10FFFF.
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > bytes.size())
        return std::nullopt;
    // The mask keeps the lead's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4. For
    // example, D0 B0 gives 0x10, then (0x10 << 6) | 0x30 = 0x430.
    char32_t c = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    // Refuses overlong forms. For example, E0 80 80 decodes to 0, which is below 0x800.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return std::pair<char32_t, int>{c, length};
}

} // namespace

QString fileNameFromBytes(const QByteArray& bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        if (const auto decoded = utf8At(bytes, at)) {
            name += QString::fromUcs4(&decoded->first, 1);
            at += decoded->second;
        } else {
            // Only the one bad byte is carried, and decoding resumes at the next byte, so a valid
            // sequence after it still decodes.
            name += QChar(carriedByte(static_cast<unsigned char>(bytes.at(at))));
            ++at;
        }
    }
    return name;
}

QByteArray fileNameBytes(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype from = 0;
    // Runs one step past the end so the last stretch of plain text is flushed. For "a", a carried
    // character, then "b", this gives 'a', the byte, 'b'.
    for (qsizetype at = 0; at <= name.size(); ++at) {
        const int byte = at < name.size() ? byteCarried(name, at) : -1;
        if (byte < 0 && at < name.size())
            continue;
        bytes += name.mid(from, at - from).toUtf8();
        if (byte >= 0)
            bytes += static_cast<char>(byte);
        from = at + 1;
    }
    return bytes;
}

QString notPlainText(const QString& path, FileKind kind)
{
    // The words are no messages of their own (the guide's entry is the sentence's).
    const char* what = nullptr;
    switch (kind) {
    case FileKind::Device:
        what = QT_TRANSLATE_NOOP("FileKinds", "устройство");
        break;
    case FileKind::Fifo:
        what = QT_TRANSLATE_NOOP("FileKinds", "именованный канал");
        break;
    case FileKind::Socket:
        what = QT_TRANSLATE_NOOP("FileKinds", "сокет");
        break;
    case FileKind::OthersLink:
        what = QT_TRANSLATE_NOOP("FileKinds", "ссылка другого пользователя в общей папке");
        break;
    case FileKind::Link:
        what = QT_TRANSLATE_NOOP("FileKinds", "ссылка");
        break;
    case FileKind::Changed:
        what = QT_TRANSLATE_NOOP("FileKinds", "файл, подменённый во время открытия");
        break;
    case FileKind::Other:
        what = QT_TRANSLATE_NOOP("FileKinds", "особый файл");
        break;
    }
    // QT_TRANSLATE_NOOP only marks the words, and they are translated here at run time under the
    // same "FileKinds" context.
    return QCoreApplication::translate("FileSafety", "%1 — %2, а не обычный файл")
        .arg(shownText(QDir::toNativeSeparators(path)),
             QCoreApplication::translate("FileKinds", what));
}

QString folderText(const QString& path)
{
    return QCoreApplication::translate("TableFiles", "%1 — это папка")
        .arg(shownText(QDir::toNativeSeparators(path)));
}

QString numberedFileName(const QFileInfo& named, int n)
{
    if (n == 1)
        return named.absoluteFilePath();
    const QString suffix = named.suffix();
    // completeBaseName keeps inner dots. For n = 3, "a.b.rctable" becomes "a.b-3.rctable", and a
    // name with no suffix becomes "name-3".
    const QString base = QStringLiteral("%1-%2").arg(named.completeBaseName()).arg(n);
    return named.absoluteDir().filePath(suffix.isEmpty() ? base : base + QLatin1Char('.') + suffix);
}

QString writeProtectedText(const QString& path)
{
    return QCoreApplication::translate("FileSafety", "%1 защищён от записи")
        .arg(shownText(QDir::toNativeSeparators(path)));
}

#include "FileSafety.h"

#include "ShownText.h"

#include <QCoreApplication>
#include <QDir>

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
    case FileKind::Other:
        what = QT_TRANSLATE_NOOP("FileKinds", "особый файл");
        break;
    }
    return QCoreApplication::translate("FileSafety", "%1 — %2, а не обычный файл")
        .arg(shownText(QDir::toNativeSeparators(path)),
             QCoreApplication::translate("FileKinds", what));
}

QString folderText(const QString& path)
{
    return QCoreApplication::translate("TableFiles", "%1 — это папка")
        .arg(shownText(QDir::toNativeSeparators(path)));
}

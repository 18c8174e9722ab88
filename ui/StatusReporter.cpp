#include "StatusReporter.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QStatusBar>

namespace {

// A message starts with a capital; after a colon it reads on in lower case, unless it starts
// with an abbreviation ("COM-порт").
QString continued(const QString& message)
{
    if (message.size() >= 2 && message[0].isUpper() && message[1].isLower())
        return message[0].toLower() + message.mid(1);
    return message;
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

void StatusReporter::portClosedAtStart()
{
    show(QStringLiteral("Порт закрыт: выберите порт и откройте его"));
}

void StatusReporter::portOpened(const QString& name)
{
    show(QStringLiteral("Порт %1 открыт").arg(name));
}

void StatusReporter::portClosed(const QString& name)
{
    show(QStringLiteral("Порт %1 закрыт").arg(name));
}

void StatusReporter::portNotOpen()
{
    show(QStringLiteral("Порт не открыт: в приёмник ничего не отправлено"));
}

void StatusReporter::portListKept(const QString& why)
{
    show(QStringLiteral("Список портов не обновлён: ") + continued(why));
}

void StatusReporter::readRequested()
{
    show(QStringLiteral("Запрос настроек отправлен, ждём ответа приёмника"));
}

void StatusReporter::noAnswer()
{
    show(QStringLiteral("Приёмник не ответил на запрос настроек"));
}

void StatusReporter::settingsRead(ReadWatch::Reply reply)
{
    show(reply == ReadWatch::Reply::Late
             ? QStringLiteral("Настройки считаны из приёмника (с опозданием)")
             : QStringLiteral("Настройки считаны из приёмника"));
}

void StatusReporter::writeRefused(int output)
{
    show(QStringLiteral("Ошибочный код кнопки в выходе %1: ничего не записано").arg(output));
}

void StatusReporter::writeCancelled()
{
    show(QStringLiteral("Запись отменена: ничего не отправлено"));
}

void StatusReporter::frameWritten(int bytes)
{
    show(QStringLiteral("Настройки отправлены в приёмник (%1 байт)").arg(bytes));
}

void StatusReporter::codeLearned(const QString& code, int output)
{
    if (output > 0)
        show(QStringLiteral("Код %1 принят в выход %2").arg(code).arg(output));
    else
        show(QStringLiteral("Код %1 принят, но поле кода не выбрано").arg(code));
}

void StatusReporter::tableSaved(const QString& path)
{
    show(QStringLiteral("Таблица сохранена в файл %1").arg(fileName(path)));
}

void StatusReporter::tableNotSaved(const QString& why)
{
    show(QStringLiteral("Таблица не сохранена: ") + continued(why));
}

void StatusReporter::tableLoaded(const QString& path)
{
    show(QStringLiteral("Таблица загружена из %1 (в приёмник не записана)").arg(fileName(path)));
}

void StatusReporter::tableRefused(const QString& path, int line)
{
    show(QStringLiteral("Файл %1 не загружен: ошибка в строке %2").arg(fileName(path)).arg(line));
}

void StatusReporter::tableNotLoaded(const QString& why)
{
    show(QStringLiteral("Таблица не загружена: ") + continued(why));
}

void StatusReporter::failure(const QString& message)
{
    show(QStringLiteral("Сбой: ") + continued(message));
}

QString StatusReporter::text() const
{
    return m_bar->currentMessage();
}

void StatusReporter::show(const QString& text)
{
    // Room left of the size grip, less the bar's own margins. A text too long loses its closing
    // remark in parentheses first (the box, if any, shows it whole), then its middle.
    const int grip = m_bar->isSizeGripEnabled() ? m_bar->height() : 0;
    const int room = m_bar->width() - grip - 8;
    const QFontMetrics metrics(m_bar->font());
    QString shown = text;
    const int remark = shown.lastIndexOf(QStringLiteral(" ("));
    if (metrics.horizontalAdvance(shown) > room && remark > 0 && shown.endsWith(QLatin1Char(')')))
        shown.truncate(remark);
    m_bar->showMessage(metrics.elidedText(shown, Qt::ElideMiddle, room));
}

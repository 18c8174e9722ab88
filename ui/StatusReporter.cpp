#include "StatusReporter.h"

#include "OutputNumber.h"

#include <QAccessible>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QStringList>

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
    show(tr("Порт закрыт: выберите порт и откройте его"));
}

void StatusReporter::portOpened(const QString& name)
{
    show(tr("Порт %1 открыт").arg(name));
}

void StatusReporter::portClosed(const QString& name)
{
    show(tr("Порт %1 закрыт").arg(name));
}

void StatusReporter::portNotOpen()
{
    show(tr("Порт не открыт: в приёмник ничего не отправлено"));
}

void StatusReporter::portListKept(const QString& why)
{
    show(tr("Список портов не обновлён: %1").arg(continued(why)));
}

void StatusReporter::portPlugged(const QString& name, const QString& brief)
{
    show(brief.isEmpty() ? tr("Подключён %1").arg(name) : tr("Подключён %1 — %2").arg(name, brief));
}

void StatusReporter::portUnplugged(const QString& name)
{
    show(tr("Отключён %1").arg(name));
}

void StatusReporter::readRequested()
{
    show(tr("Запрос настроек отправлен, ждём ответа приёмника"));
}

void StatusReporter::readRequestedComparisonDropped()
{
    show(tr("Сверка прервана: запрос настроек отправлен, ждём ответа"));
}

void StatusReporter::noAnswer(ReadWatch::Purpose purpose)
{
    show(purpose == ReadWatch::Purpose::Compare ? tr("Приёмник не ответил на запрос сверки")
                                                : tr("Приёмник не ответил на запрос настроек"));
}

void StatusReporter::settingsRead(ReadWatch::Reply reply)
{
    show(reply == ReadWatch::Reply::Late ? tr("Настройки считаны из приёмника (с опозданием)")
                                         : tr("Настройки считаны из приёмника"));
}

void StatusReporter::comparisonRequested()
{
    show(tr("Запрос сверки отправлен, ждём ответа приёмника"));
}

void StatusReporter::comparisonRefused()
{
    show(tr("Сверка не начата: приёмник ещё не ответил на прошлый запрос"));
}

void StatusReporter::compared(const std::vector<int>& differing, ReadWatch::Reply reply)
{
    QString verdict;
    if (differing.empty()) {
        verdict = tr("Приёмник хранит то же, что в окне");
    } else {
        QStringList numbers;
        for (const int output : differing)
            numbers << outputNumber(output);
        verdict = differing.size() == 1 ? tr("Отличается выход %1").arg(numbers.front())
                                        : tr("Отличаются выходы %1").arg(numbers.join(", "));
    }
    show(reply == ReadWatch::Reply::Late ? tr("%1 (с опозданием)").arg(verdict) : verdict);
}

void StatusReporter::actionNotSelected(int output)
{
    show(tr("Выход %1: действие не выбрано, будет записано как FF").arg(outputNumber(output)));
}

void StatusReporter::timeNotSelected(int output)
{
    show(tr("Выход %1: время не выбрано, будет записано как 00").arg(outputNumber(output)));
}

void StatusReporter::writeRefused(int output)
{
    show(tr("Ошибочный код кнопки в выходе %1: ничего не записано").arg(outputNumber(output)));
}

void StatusReporter::writeCancelled()
{
    show(tr("Запись отменена: ничего не отправлено"));
}

void StatusReporter::frameWritten(int bytes)
{
    show(tr("Настройки отправлены в приёмник (%1 байт)").arg(bytes));
}

void StatusReporter::codeLearned(const QString& code, int output)
{
    if (output > 0)
        show(tr("Код %1 принят в выход %2").arg(code, outputNumber(output)));
    else
        show(tr("Код %1 принят, но поле кода не выбрано").arg(code));
}

void StatusReporter::tableSaved(const QString& path, const QString& ownership)
{
    if (ownership.isEmpty())
        show(tr("Таблица сохранена в файл %1").arg(fileName(path)));
    else
        show(tr("Таблица сохранена в файл %1, но %2").arg(fileName(path), ownership));
}

void StatusReporter::tableNotSaved(const QString& why)
{
    show(tr("Таблица не сохранена: %1").arg(continued(why)));
}

void StatusReporter::tableLoaded(const QString& path)
{
    show(tr("Таблица загружена из %1 (в приёмник не записана)").arg(fileName(path)));
}

void StatusReporter::tableRefused(const QString& path, int line)
{
    show(tr("Файл %1 не загружен: ошибка в строке %2").arg(fileName(path)).arg(line));
}

void StatusReporter::tableNotLoaded(const QString& why)
{
    show(tr("Таблица не загружена: %1").arg(continued(why)));
}

void StatusReporter::failure(const QString& message)
{
    show(tr("Сбой: %1").arg(continued(message)));
}

StatusReporter::StatusReporter(QStatusBar* bar) : m_bar(bar), m_text(new QLabel(bar))
{
    // The message is a label of its own, not the bar's passing message, so that a screen
    // reader sees it as an object and hears each change.
    m_text->setObjectName(QStringLiteral("StatusText"));
    m_text->setAccessibleDescription(tr("Строка состояния"));
    m_text->setTextFormat(Qt::PlainText);
    m_bar->addWidget(m_text, 1);
}

QString StatusReporter::text() const
{
    return m_text->text();
}

void StatusReporter::show(const QString& text)
{
    // Room left of the size grip, less the bar's and the label's margins (413 of 439 pixels). A
    // text too long loses its closing remark in parentheses first (the box, if any, shows it
    // whole), then its middle.
    const int grip = m_bar->isSizeGripEnabled() ? m_bar->height() : 0;
    const int room = m_bar->width() - grip - 9;
    const QFontMetrics metrics(m_text->font());
    QString shown = text;
    const int remark = shown.lastIndexOf(QStringLiteral(" ("));
    if (metrics.horizontalAdvance(shown) > room && remark > 0 && shown.endsWith(QLatin1Char(')')))
        shown.truncate(remark);
    // The label's accessible name is its text, and the label tells assistive technology of
    // each change as it happens; the same text again is news too (a second read, say).
    shown = metrics.elidedText(shown, Qt::ElideMiddle, room);
    if (shown == m_text->text()) {
        QAccessibleEvent again(m_text, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&again);
    }
    m_text->setText(shown);
}

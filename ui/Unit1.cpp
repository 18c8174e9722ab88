// The main window's behaviour: the receiver's commands (open, read, write, compare), the bytes
// received, the reply watch, and the window's own events. The controls are made and placed in
// Unit1Controls.cpp; the file commands are TableFileCommands', the first placement
// DesktopPlacement's.
#include "Unit1.h"

#include "ComboBox.h"
#include "Compare.h"
#include "ErrorGuard.h"
#include "Frames.h"
#include "HexText.h"
#include "MessageBox.h"
#include "Reception.h"
#include "RowMarks.h"
#include "StatusText.h"
#include "TableFileCommands.h"
#include "TableUndo.h"
#include "Version.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QToolButton>

#include <exception>

std::string RxBuffer;
std::string RxChunk;
QString HexPair;
int HexValue = 0;

TForm1* Form1 = nullptr;

namespace {

// The receive accumulator is emptied when a command ends normally, whichever way it returns,
// and kept when a failure ends it: what was gathered may still complete a reply.
class RxBufferEmptiedOnReturn
{
public:
    RxBufferEmptiedOnReturn() : m_failures(std::uncaught_exceptions()) {}
    ~RxBufferEmptiedOnReturn()
    {
        if (std::uncaught_exceptions() == m_failures)
            RxBuffer.clear();
    }
    RxBufferEmptiedOnReturn(const RxBufferEmptiedOnReturn&) = delete;
    RxBufferEmptiedOnReturn& operator=(const RxBufferEmptiedOnReturn&) = delete;

private:
    int m_failures;
};

// The unit's finalization: the texts are emptied at program end; HexValue keeps its value.
struct UnitFinalization
{
    ~UnitFinalization()
    {
        RxBuffer.clear();
        RxChunk.clear();
        HexPair.clear();
    }
} finalization;

// The first local file among what is dragged, or nothing.
QString droppedFile(const QMimeData* data)
{
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                return url.toLocalFile();
    return QString();
}

} // namespace

TForm1::TForm1(TPortEnumerator ports, QWidget* parent)
    : TForm1(PortSystem{std::move(ports)}, parent)
{}

TForm1::TForm1(PortSystem ports, QWidget* parent) : QWidget(parent)
{
    createControls();
    BComPort1->setPortEnumerator(std::move(ports.list));
    m_portSelector = new PortSelector(ComboBox25, BComPort1, m_tell.get(), ports, this);
    connectHandlers();
    acceptTableFileDrops();
    m_tell->note(StatusText::portClosedAtStart());
    guarded(&TForm1::FormCreate, this);
    m_undo = new TableUndo(
        *m_rows, *m_marks, [this](const QString& said) { m_tell->note(said); }, this);
    m_undo->watch(this);
    m_files = std::make_unique<TableFileCommands>(
        this, *m_rows, [this](const rc::Table& table) { fillRowsWith(table); }, *m_undo, *m_tell,
        chooseTableFile,
        [this] {
            const QString port = ComboBox25->currentText().trimmed();
            return TableFileCommands::ShownPort{
                port, port.isEmpty() ? QString() : portDescription(m_portSelector->info(port))};
        },
        *BComPort1);
#if QT_CONFIG(sessionmanager)
    // The desktop session ends: the windows are closed then, and no box may hold that up.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { m_sessionEnding = true; });
#endif
    if (ports.watch)
        m_portSelector->follow(ports.watch());
}

TForm1::~TForm1()
{
    // The rows go before the controls, whose last focus change must find no steps to record.
    delete m_undo;
    m_undo = nullptr;
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::connectHandlers()
{
    using Handler = void (TForm1::*)(QObject*);
    const std::pair<QToolButton*, Handler> buttons[] = {
        {SpeedButton1, &TForm1::SpeedButton1Click}, {SpeedButton2, &TForm1::SpeedButton2Click},
        {SpeedButton3, &TForm1::SpeedButton3Click}, {SpeedButton4, &TForm1::SpeedButton4Click},
        {SpeedButton5, &TForm1::SpeedButton5Click}, {SpeedButton8, &TForm1::SpeedButton8Click},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QToolButton::clicked, this,
                [this, button = button, handler = handler] { guarded(handler, button); });
    const std::pair<QAction*, Handler> items[] = {
        {MenuItem1, &TForm1::MenuItem1Click},
        {MenuItem2, &TForm1::MenuItem2Click},
        {MenuItem3, &TForm1::MenuItem3Click},
        {MenuItem4, &TForm1::MenuItem4Click},
    };
    for (const auto& [item, handler] : items)
        connect(item, &QAction::triggered, this,
                [this, item = item, handler = handler] { guarded(handler, item); });
    // A list that cannot be read while dropping down keeps the old one; the status bar says so,
    // and no box gets in the way of the list.
    ComboBox25->OnDropDown = [this] {
        if (const auto failure = runGuarded([this] { ComboBox25DropDown(ComboBox25); }))
            m_tell->note(StatusText::portListKept(failure->message));
    };
    BComPort1->OnRxChar = [this](TBComPort* sender, int count) { BComPort1RxChar(sender, count); };
    connect(BComPort1, &TBComPort::closed, this, &TForm1::handlePortClosed);
    // Before the report, whose box may be open when the port's going is seen.
    connect(BComPort1, &TBComPort::failed, m_portSelector,
            [this] { m_portSelector->portLost(BComPort1->Port()); });
    connect(BComPort1, &TBComPort::failed, this, [this](const QString& message) {
        m_tell->fail(Failure{message, {}, {}});
    });
    connect(m_readWatch, &ReadWatch::timedOut, this, &TForm1::handleReadTimeout);
    connect(m_marks, &RowMarks::differenceGone, this, &TForm1::handleDifferenceGone);
    for (int n = 1; n <= rc::OutputCount; ++n) {
        const RowControls& row = m_rows->row(n);
        connect(row.action, &ComboBox::editingEnded, this, [this, n, box = row.action] {
            if (box->currentIndex() == rc::NoSelection)
                m_tell->note(StatusText::actionNotSelected(n));
        });
        connect(row.time, &ComboBox::editingEnded, this, [this, n, box = row.time] {
            if (box->currentIndex() == rc::NoSelection)
                m_tell->note(StatusText::timeNotSelected(n));
        });
    }
}

// The window takes a dropped table file, and so do the fields that take dropped text.
void TForm1::acceptTableFileDrops()
{
    setAcceptDrops(true);
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        if (child->acceptDrops())
            child->installEventFilter(this);
}

void TForm1::guarded(void (TForm1::*handler)(QObject*), QObject* sender)
{
    if (m_undo)
        m_undo->commitTyping(); // the typing so far is a step before the command's own
    if (const auto failure = runGuarded([this, handler, sender] { (this->*handler)(sender); }))
        m_tell->fail(*failure);
}

void TForm1::setStartRows()
{
    for (int n = 1; n <= rc::OutputCount; ++n)
        m_rows->row(n).action->setItemIndex(0);
    for (int n = 1; n <= rc::OutputCount; ++n)
        m_rows->row(n).time->setItemIndex(0);
}

void TForm1::FormCreate(QObject*)
{
    QStringList ports;
    BComPort1->EnumComPorts(ports);
    m_portSelector->setPorts(ports);
    ComboBox25->setItemIndex(0);
    setStartRows();
}

void TForm1::Convert()
{
    HexValue = rc::convertPair(HexPair.toStdU32String());
}

void TForm1::SpeedButton1Click(QObject*)
{
    const RxBufferEmptiedOnReturn emptied;
    if (SpeedButton1->isChecked()) {
        try {
            BComPort1->SetPort(ComboBox25->currentText());
            BComPort1->BaudRate = br9600;
            BComPort1->Open();
        } catch (...) {
            showPortOpen(false); // never show an open port that is closed
            throw;
        }
        showPortOpen(true);
        m_tell->note(StatusText::portOpened(BComPort1->Port()));
    } else {
        BComPort1->Close(); // the port tells it has closed, failure or not: handlePortClosed
        m_tell->note(StatusText::portClosed(BComPort1->Port()));
    }
}

void TForm1::SpeedButton2Click(QObject*)
{
    // A comparison waiting for its reply gives way: the reply is applied as a read.
    const bool comparisonDropped =
        m_readWatch->waiting() && m_readWatch->purpose() == ReadWatch::Purpose::Compare;
    if (sendReadRequest(ReadWatch::Purpose::Read))
        m_tell->note(comparisonDropped ? StatusText::readRequestedComparisonDropped()
                                       : StatusText::readRequested());
}

void TForm1::SpeedButton3Click(QObject*)
{
    const RxBufferEmptiedOnReturn emptied;
    const QString caption = tr("Отправка данных в контроллер");
    if (!BComPort1->Connected()) {
        m_tell->refuse(tr("Откройте порт для отправки данных"), caption, StatusText::portNotOpen(),
                       MB_ICONINFORMATION);
        return;
    }
    for (int n = 1; n <= rc::OutputCount; ++n) {
        if (!rc::isSendableCode(m_rows->codeText(n))) {
            m_tell->refuse(tr("Отсутствуют или ошибочные данные для отправки"), caption,
                           StatusText::writeRefused(n), MB_ICONERROR);
            return;
        }
    }
    if (MessageBoxA(this, tr("Обновить настройки в контроллере?"), tr("Внимание!"),
                    MB_YESNO | MB_ICONWARNING) == IDYES) {
        // Each byte is computed from the controls just before it goes out, the code pairs
        // through HexPair, Convert and HexValue.
        const rc::PairConverter convert = [](const rc::CodeText& pair) {
            HexPair = QString::fromStdU32String(pair);
            Convert();
            return HexValue;
        };
        const TracedFrame traced(*BComPort1);
        for (std::size_t offset = 0; offset < rc::FrameLength; ++offset) {
            const auto byte = rc::writeFrameByte(offset, *m_rows, convert);
            BComPort1->Write(std::string(1, static_cast<char>(byte)));
        }
        m_readWatch->written();
        m_undo->receiverHolds(rc::tableOf(*m_rows));
        m_comparedReply.clear(); // the receiver now holds the rows, not what was compared
        m_tell->note(StatusText::frameWritten(static_cast<int>(rc::FrameLength)));
    } else {
        m_tell->note(StatusText::writeCancelled());
    }
}

void TForm1::SpeedButton4Click(QObject*)
{
    // The date line comes from the release date: the month's name and the year.
    static const char* const months[] = {
        QT_TR_NOOP("Январь"),   QT_TR_NOOP("Февраль"), QT_TR_NOOP("Март"),   QT_TR_NOOP("Апрель"),
        QT_TR_NOOP("Май"),      QT_TR_NOOP("Июнь"),    QT_TR_NOOP("Июль"),   QT_TR_NOOP("Август"),
        QT_TR_NOOP("Сентябрь"), QT_TR_NOOP("Октябрь"), QT_TR_NOOP("Ноябрь"), QT_TR_NOOP("Декабрь")};
    static_assert(RC_RELEASE_MONTH >= 1 && RC_RELEASE_MONTH <= 12, "release month");
    // No owner: the window stays usable while the box is open.
    MessageBoxA(nullptr,
                tr("Программа распространяется на условиях GNU GPL версии 3\n"
                   "или более поздней, «как есть», без каких-либо гарантий.\n"
                   "Разработчики не несут ответственности за вред от её использования.\n"
                   "При передаче программы указание её авторов обязательно.\n"
                   "Разработчики rc-configurator\n"
                   "rc-configurator@example.org\n"
                   "%1 %2, Россия")
                    .arg(tr(months[RC_RELEASE_MONTH - 1]))
                    .arg(RC_RELEASE_YEAR),
                tr("От автора"), MB_OK);
}

void TForm1::SpeedButton5Click(QObject*)
{
    if (!leaveConfirmed())
        return;
    const QScopedValueRollback leaving(m_leaving, true);
    if (BComPort1->Connected())
        BComPort1->Close(); // a failed close keeps the window open, with the port shown closed
    close();
}

bool TForm1::leaveConfirmed()
{
    if (m_leaving || m_sessionEnding || !m_undo || !m_undo->unkept())
        return true;
    QWidget* focused = QApplication::focusWidget();
    const bool leave =
        MessageBoxA(this,
                    tr("Таблица изменена и не записана ни в приёмник, ни в файл. "
                       "Выйти без записи?"),
                    tr("Конфигуратор ДУ"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    if (!leave && focused)
        focused->setFocus(Qt::OtherFocusReason);
    return leave;
}

void TForm1::SpeedButton8Click(QObject*)
{
    // One request at a time: a second would only make the replies run into each other.
    if (m_readWatch->waiting()) {
        m_tell->note(StatusText::comparisonRefused());
        return;
    }
    if (sendReadRequest(ReadWatch::Purpose::Compare)) {
        m_marks->clearAll();
        m_tell->note(StatusText::comparisonRequested());
    }
}

bool TForm1::sendReadRequest(ReadWatch::Purpose purpose)
{
    RxBuffer.clear();
    if (!BComPort1->Connected()) {
        m_tell->refuse(tr("Откройте порт для приёма данных"), tr("Приём данных в конфигуратор"),
                       StatusText::portNotOpen(), MB_ICONINFORMATION);
        return false;
    }
    BComPort1->Write(std::string(1, static_cast<char>(rc::ReadRequestByte)));
    m_readWatch->requested(purpose);
    return true;
}

void TForm1::MenuItem1Click(QObject*)
{
    m_files->saveTable();
}

void TForm1::MenuItem2Click(QObject*)
{
    m_files->chooseAndLoad();
}

void TForm1::MenuItem3Click(QObject*)
{
    m_files->saveSheet();
}

void TForm1::MenuItem4Click(QObject*)
{
    m_files->saveTrace();
}

void TForm1::loadTableFile(const QString& path)
{
    m_files->load(path);
}

void TForm1::fillRowsWith(const rc::Table& table)
{
    const TableUndo::Applying applying(*m_undo);
    const QScopedValueRollback filling(m_filling, true);
    rc::fillRows(*m_rows, table);
}

void TForm1::ComboBox25DropDown(QObject*)
{
    m_portSelector->refresh(); // a failure leaves the list as it is
}

void TForm1::BComPort1RxChar(TBComPort*, int Count)
{
    RxChunk = BComPort1->Read(Count);
    // A piece that completes nothing reads no control.
    const rc::Gathered completed = rc::completePiece(RxBuffer, RxChunk);
    if (completed.reply) {
        // While a comparison waits, a reply is compared with the rows instead of filling them.
        if (m_readWatch->comparing())
            compareReply(*completed.reply);
        else
            readReply(*completed.reply);
    }
    if (completed.notice)
        learnCode(*completed.notice);
}

void TForm1::readReply(const rc::Bytes& bytes)
{
    const rc::Table table = rc::tableOfReply(bytes);
    const ShownRows before = m_undo->shown();
    const bool unkept = m_undo->unkept();
    fillRowsWith(table);
    // Rows kept nowhere that the read replaced can still be brought back: the person is told.
    const bool lost = m_undo->changed(before, TableUndo::readStep()) && unkept;
    m_undo->receiverHolds(table);
    m_comparedReply.clear();
    m_marks->clearAll(); // the rows now hold what the receiver holds
    const ReadWatch::Reply reply = m_readWatch->stopOnReply();
    m_tell->note(lost ? StatusText::settingsReadOverUnkept(reply)
                      : StatusText::settingsRead(reply));
}

void TForm1::compareReply(const rc::Bytes& bytes)
{
    const ReadWatch::Reply reply = m_readWatch->stopOnReply();
    const rc::Comparison comparison = rc::compareWithReply(rc::tableOf(*m_rows), bytes);
    m_comparedReply = bytes;
    m_marks->show(comparison);
    m_undo->receiverHolds(rc::tableOfReply(bytes));
    m_tell->note(StatusText::compared(rc::differingOutputs(comparison), reply));
}

void TForm1::learnCode(const rc::CodeText& notice)
{
    const ShownRows before = m_undo->shown();
    int output = 0;
    {
        const TableUndo::Applying applying(*m_undo);
        const QScopedValueRollback filling(m_filling, true);
        output = rc::takeNotice(notice, *m_rows);
    }
    const QString code = QString::fromStdU32String(notice);
    RxChunk = code.toStdString();
    m_undo->changed(before, TableUndo::learnedStep(output));
    m_tell->note(StatusText::codeLearned(code, output));
}

void TForm1::handleReadTimeout(ReadWatch::Purpose purpose)
{
    m_tell->note(StatusText::noAnswer(purpose));
}

void TForm1::handleDifferenceGone(int output, rc::RowField field)
{
    // A read or a load that fills the rows says what it did itself.
    if (m_comparedReply.empty() || m_filling)
        return;
    const rc::Comparison now = rc::compareWithReply(rc::tableOf(*m_rows), m_comparedReply);
    const rc::OutputComparison& changed = now.at(static_cast<std::size_t>(output - 1));
    const bool stillDiffers = field == rc::RowField::Code     ? changed.codeDiffers
                              : field == rc::RowField::Action ? changed.actionDiffers
                                                              : changed.timeDiffers;
    // Only a control that now holds the receiver's value changes what the status line says.
    if (!stillDiffers)
        m_tell->note(StatusText::compared(rc::differingOutputs(now), ReadWatch::Reply::OnTime));
}

void TForm1::handlePortClosed()
{
    // However the port closed (the toggle, Exit, a failure), the window shows it closed.
    m_readWatch->stop();
    showPortOpen(false);
}

void TForm1::showPortOpen(bool open)
{
    SpeedButton1->setChecked(open);
    if (open) {
        // Qt would hand the focus of a disabled selector to the next field; it rests on the
        // window instead, in no code field.
        QWidget* focused = focusWidget();
        if (focused && (focused == ComboBox25 || ComboBox25->isAncestorOf(focused)))
            setFocus(Qt::OtherFocusReason);
    }
    ComboBox25->setEnabled(!open);
}

bool TForm1::event(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        holdLookOnActivation();
    setIconOnceDrawn(event->type());
    m_placement.seen(event->type());
    if (event->type() == QEvent::WindowActivate) {
        // With no control to return to, the focus goes to the first in the keyboard order.
        QWidget* focused = focusWidget();
        if (!focused || focused == this)
            Edit1->setFocus(Qt::ActiveWindowFocusReason);
    }
    return QWidget::event(event);
}

// A table file dropped anywhere on the window is loaded; its path goes into no field.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = droppedFile(drop->mimeData());
        if (path.isEmpty())
            break;
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop)
            // After the drop has ended: the boxes of a refused file wait for their answer.
            QMetaObject::invokeMethod(
                this, [this, path] { loadTableFile(path); }, Qt::QueuedConnection);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event)
{
    m_placement.showing();
    QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The window's close button and Alt+F4 ask as Exit does.
    if (!leaveConfirmed()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    if (event->isAccepted())
        QCoreApplication::quit(); // closing the window ends the program
}

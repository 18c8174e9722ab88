#include "Unit1.h"

#include "Accessible.h"
#include "ComboBox.h"
#include "ErrorGuard.h"
#include "Frames.h"
#include "HexText.h"
#include "MessageBox.h"
#include "ReadWatch.h"
#include "Reception.h"
#include "TableFiles.h"
#include "Version.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

#include <exception>
#include <string_view>
#include <vector>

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

constexpr int ClientWidth = 439;
constexpr int ClientHeight = 415;
constexpr int RowPitch = 24;

// The layout was made for "MS Sans Serif". Where it is missing, a condensed sans keeps every
// text inside its control (the ordinary DejaVu Sans is too wide for the row labels).
QFont sansFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The tool buttons' keys, SpeedButton1 to SpeedButton7. None is a key that a text field or a
// selector uses itself (editing, the clipboard, F4 and Alt+Down for the list): function keys
// for the receiver commands, Ctrl+letters that no field takes for the rest.
const QKeySequence ToolKeys[] = {
    QKeySequence(Qt::Key_F2),           // open/close the port
    QKeySequence(Qt::Key_F5),           // read, as a refresh
    QKeySequence(Qt::Key_F9),           // write, away from the read key; it asks first
    QKeySequence(Qt::Key_F1),           // about, the help key
    QKeySequence(Qt::CTRL | Qt::Key_Q), // exit, the desktops' quit key
    QKeySequence(Qt::CTRL | Qt::Key_S), // save the table
    QKeySequence(Qt::CTRL | Qt::Key_O), // load a table
};

// Every picture is drawn at each of its sizes (NAME-SIZE.png), so that a screen with more
// pixels per point gets a drawing at its own resolution, not a 32-pixel one scaled up.
constexpr int ButtonPictureSizes[] = {32, 40, 48, 64};
constexpr int WindowIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QString picturePath(const char* name, int size)
{
    return QStringLiteral(":/icons/%1-%2.png").arg(QLatin1String(name)).arg(size);
}

template <std::size_t N> QIcon pictureIcon(const char* name, const int (&sizes)[N])
{
    QIcon icon;
    for (const int size : sizes)
        icon.addFile(picturePath(name, size), QSize(size, size));
    return icon;
}

template <std::size_t N>
constexpr bool sameWords(const char* const (&a)[N], const char* const (&b)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        if (std::string_view(a[i]) != std::string_view(b[i]))
            return false;
    }
    return true;
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

TForm1::TForm1(TPortEnumerator ports, QWidget* parent) : QWidget(parent)
{
    createControls();
    BComPort1->setPortEnumerator(std::move(ports));
    connectHandlers();
    m_status->portClosedAtStart();
    guarded(&TForm1::FormCreate, this);
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::createControls()
{
    installAccessibleInterfaces();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr("Конфигуратор приёмника ДУ"));
    setWindowIcon(pictureIcon("window", WindowIconSizes));
    setFont(sansFont(11, false));
    setFixedSize(ClientWidth, ClientHeight);
    // The window itself can hold the focus (set from code only), so that disabling the port
    // selector leaves it there instead of in the next field.
    setFocusPolicy(Qt::NoFocus);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(0, 0, ClientWidth, 57);

    ComboBox25 = new ComboBox(Panel1);
    ComboBox25->setObjectName(QStringLiteral("ComboBox25"));
    ComboBox25->setGeometry(8, 16, 73, 24);
    ComboBox25->setFont(sansFont(13, true));
    ComboBox25->setEditText(QStringLiteral("COM1"));
    ComboBox25->setToolTip(tr("Выбор порта"));
    ComboBox25->setAccessibleName(ComboBox25->toolTip());
    ComboBox25->lineEdit()->setAccessibleName(ComboBox25->toolTip());
    ComboBox25->setAccessibleDescription(
        tr("Последовательный порт, к которому подключён приёмник"));

    // Each button's key is its own shortcut, so a screen reader tells it with the button; it
    // works from any control and, the buttons taking no focus, leaves the focus where it was.
    struct Tool
    {
        QToolButton** button;
        const char* name;
        const char* hint;
        const char* description;
        QKeySequence key;
        const char* icon;
    };
    const Tool buttons[] = {
        {&SpeedButton1, "SpeedButton1", QT_TR_NOOP("Открыть/Закрыть порт"),
         QT_TR_NOOP("Открывает выбранный порт или закрывает открытый"), ToolKeys[0], "port-closed"},
        {&SpeedButton2, "SpeedButton2", QT_TR_NOOP("Считать настройки из приёмника"),
         QT_TR_NOOP("Просит приёмник прислать настройки двенадцати выходов"), ToolKeys[1], "read"},
        {&SpeedButton3, "SpeedButton3", QT_TR_NOOP("Записать настройки в приёмник"),
         QT_TR_NOOP("Отправляет таблицу в приёмник после подтверждения"), ToolKeys[2], "write"},
        {&SpeedButton4, "SpeedButton4", QT_TR_NOOP("От автора"),
         QT_TR_NOOP("О программе и её разработчиках"), ToolKeys[3], "about"},
        {&SpeedButton5, "SpeedButton5", QT_TR_NOOP("Выход"),
         QT_TR_NOOP("Закрывает порт и программу"), ToolKeys[4], "exit"},
        {&SpeedButton6, "SpeedButton6", QT_TR_NOOP("Сохранить таблицу в файл"),
         QT_TR_NOOP("Сохраняет двенадцать строк таблицы в файл"), ToolKeys[5], "save-table"},
        {&SpeedButton7, "SpeedButton7", QT_TR_NOOP("Загрузить таблицу из файла"),
         QT_TR_NOOP("Заполняет таблицу из файла, не записывая её в приёмник"), ToolKeys[6],
         "load-table"},
    };
    int left = 88;
    for (const Tool& tool : buttons) {
        auto* button = new ToolButton(Panel1);
        button->setObjectName(QString::fromLatin1(tool.name));
        button->setGeometry(left, 8, 41, 41);
        button->setToolTip(tr(tool.hint));
        button->setAccessibleName(tr(tool.hint));
        button->setAccessibleDescription(tr(tool.description));
        button->setShortcut(tool.key);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(QSize(32, 32));
        button->setIcon(pictureIcon(tool.icon, ButtonPictureSizes));
        *tool.button = button;
        left += 48;
    }
    // The toggle shows whether the port is open.
    QIcon portIcon = pictureIcon("port-closed", ButtonPictureSizes);
    for (const int size : ButtonPictureSizes)
        portIcon.addFile(picturePath("port-open", size), QSize(size, size), QIcon::Normal,
                         QIcon::On);
    SpeedButton1->setIcon(portIcon);
    SpeedButton1->setCheckable(true);

    auto makeGroup = [this](const char* name, const QString& caption, int x, int width) {
        auto* group = new QGroupBox(caption, this);
        group->setObjectName(QString::fromLatin1(name));
        group->setGeometry(x, 64, width, 321);
        group->setFont(sansFont(13, true));
        return group;
    };
    GroupBox1 = makeGroup("GroupBox1", tr("Код кнопки"), 96, 105);
    GroupBox2 = makeGroup("GroupBox2", tr("Действие"), 208, 153);
    GroupBox3 = makeGroup("GroupBox3", tr("Время"), 368, 65);

    // The protocol's action words in the person's language; the table file keeps them as they
    // are in every language. Listed here as well for the translation tools, and checked to be
    // the same words.
    static constexpr const char* ActionWords[] = {QT_TR_NOOP("Включение"), QT_TR_NOOP("Выключение"),
                                                  QT_TR_NOOP("Переключение")};
    static_assert(sameWords(ActionWords, rc::ActionNames), "the protocol's action words");
    QStringList actionItems;
    for (const char* name : rc::ActionNames)
        actionItems << tr(name);
    QStringList timeItems;
    for (int t = 1; t <= rc::TimeItemCount; ++t)
        timeItems << QString::number(t);

    auto makeSelector = [](QGroupBox* group, ComboBox** slot, const char* name,
                           const QStringList& items) {
        auto* box = new ComboBox(group);
        box->setObjectName(QString::fromLatin1(name));
        box->addItems(items);
        box->setCurrentIndex(-1);
        box->setEditText(QStringLiteral("ComboBox1")); // design text until a row is set
        *slot = box;
        return box;
    };

    // Each output's label and controls, by the names they are known under.
    struct RowSlots
    {
        QLabel** label;
        QLineEdit** code;
        ComboBox** action;
        ComboBox** time;
        const char* codeName;
        const char* actionName;
        const char* timeName;
    };
#define RC_ROW(n, t)                                                                               \
    {                                                                                              \
        &Label##n, &Edit##n, &ComboBox##n, &ComboBox##t, "Edit" #n, "ComboBox" #n, "ComboBox" #t   \
    }
    const RowSlots rows[rc::OutputCount] = {
        RC_ROW(1, 13), RC_ROW(2, 14), RC_ROW(3, 15), RC_ROW(4, 16),  RC_ROW(5, 17),  RC_ROW(6, 18),
        RC_ROW(7, 19), RC_ROW(8, 20), RC_ROW(9, 21), RC_ROW(10, 22), RC_ROW(11, 23), RC_ROW(12, 24),
    };
#undef RC_ROW

    FormRows::Controls controls;
    for (int n = 1; n <= rc::OutputCount; ++n) {
        const RowSlots& row = rows[n - 1];
        const int top = 24 + RowPitch * (n - 1);

        auto* label = new QLabel(tr("Выход %1", "row label, 80 px").arg(twoDigits(n)), this);
        label->setObjectName(QStringLiteral("Label%1").arg(n));
        label->setGeometry(8, 88 + RowPitch * (n - 1), 80, 20);
        label->setFont(sansFont(16, true));
        *row.label = label;

        // A screen reader names each control by its row and its column: "Выход 03, Время".
        // The row's spoken name need not fit the label.
        const QString output = tr("Выход %1", "spoken row name").arg(twoDigits(n));
        auto named = [output](QWidget* control, const QGroupBox* column,
                              const QString& description) {
            const QString name = output + QStringLiteral(", ") + column->title();
            control->setAccessibleName(name);
            control->setAccessibleDescription(description);
            if (auto* box = qobject_cast<ComboBox*>(control))
                box->lineEdit()->setAccessibleName(name); // where the typing goes
        };

        auto* edit = new QLineEdit(QStringLiteral("FFFFFFFF"), GroupBox1);
        edit->setObjectName(QString::fromLatin1(row.codeName));
        edit->setGeometry(8, top, 89, 24);
        named(edit, GroupBox1,
              tr("Восемь знаков, последние четыре — шестнадцатеричные цифры. Код, присланный "
                 "приёмником, попадает в поле с фокусом"));
        label->setBuddy(edit);
        *row.code = edit;

        ComboBox* action = makeSelector(GroupBox2, row.action, row.actionName, actionItems);
        action->setGeometry(8, n <= 7 ? top : top + 1, 137, 24);
        named(action, GroupBox2, tr("Что кнопка пульта делает с выходом"));

        ComboBox* time = makeSelector(GroupBox3, row.time, row.timeName, timeItems);
        time->setGeometry(8, top, 49, 24);
        time->setMaxVisibleItems(8);
        named(time, GroupBox3, tr("Время от 1 до 16"));

        controls[n - 1] = {edit, action, time};
    }
    m_rows = std::make_unique<FormRows>(controls);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setGeometry(0, ClientHeight - 17, ClientWidth, 17);
    m_status = std::make_unique<StatusReporter>(StatusBar1);
    m_readWatch = new ReadWatch(this);

    BComPort1 = new TBComPort(this);
    BComPort1->setObjectName(QStringLiteral("BComPort1"));

    // Keyboard order: the code fields, the action selectors, the time selectors, the port
    // selector; Qt's chain wraps round by itself.
    std::vector<QWidget*> order;
    for (const RowControls& row : controls)
        order.push_back(row.code);
    for (const RowControls& row : controls)
        order.push_back(row.action);
    for (const RowControls& row : controls)
        order.push_back(row.time);
    order.push_back(ComboBox25);
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TForm1::connectHandlers()
{
    using Handler = void (TForm1::*)(QObject*);
    const std::pair<QToolButton*, Handler> buttons[] = {
        {SpeedButton1, &TForm1::SpeedButton1Click}, {SpeedButton2, &TForm1::SpeedButton2Click},
        {SpeedButton3, &TForm1::SpeedButton3Click}, {SpeedButton4, &TForm1::SpeedButton4Click},
        {SpeedButton5, &TForm1::SpeedButton5Click}, {SpeedButton6, &TForm1::SpeedButton6Click},
        {SpeedButton7, &TForm1::SpeedButton7Click},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QToolButton::clicked, this,
                [this, button = button, handler = handler] { guarded(handler, button); });
    // A list that cannot be read while dropping down keeps the old one; the status bar says so,
    // and no box gets in the way of the list.
    ComboBox25->OnDropDown = [this] {
        runGuarded(
            this, [this] { ComboBox25DropDown(ComboBox25); },
            [this](const QString& message) { m_status->portListKept(message); });
    };
    BComPort1->OnRxChar = [this](TBComPort* sender, int count) { BComPort1RxChar(sender, count); };
    connect(BComPort1, &TBComPort::closed, this, &TForm1::handlePortClosed);
    connect(BComPort1, &TBComPort::failed, this, &TForm1::reportFailure);
    connect(m_readWatch, &ReadWatch::timedOut, this, &TForm1::handleReadTimeout);
}

void TForm1::guarded(void (TForm1::*handler)(QObject*), QObject* sender)
{
    runGuarded(
        this, [this, handler, sender] { (this->*handler)(sender); },
        [this](const QString& message) { reportFailure(message); });
}

void TForm1::reportFailure(const QString& message)
{
    m_status->failure(message);
    showErrorBox(this, message);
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
    ComboBox25->clear();
    ComboBox25->addItems(ports);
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
            SpeedButton1->setChecked(false); // never show an open port that is closed
            throw;
        }
        // Qt would hand the focus of a disabled selector to the next field; it rests on the
        // window instead, in no code field.
        QWidget* focused = focusWidget();
        if (focused && (focused == ComboBox25 || ComboBox25->isAncestorOf(focused)))
            setFocus(Qt::OtherFocusReason);
        ComboBox25->setEnabled(false);
        m_status->portOpened(BComPort1->Port());
    } else {
        BComPort1->Close(); // the port tells it has closed, failure or not: handlePortClosed
        m_status->portClosed(BComPort1->Port());
    }
}

void TForm1::SpeedButton2Click(QObject*)
{
    RxBuffer.clear();
    if (BComPort1->Connected()) {
        BComPort1->Write(std::string(1, static_cast<char>(rc::ReadRequestByte)));
        m_readWatch->requested();
        m_status->readRequested();
    } else {
        m_status->portNotOpen();
        MessageBoxA(nullptr, tr("Откройте порт для приёма данных"),
                    tr("Приём данных в конфигуратор"), MB_OK | MB_ICONINFORMATION);
    }
}

void TForm1::SpeedButton3Click(QObject*)
{
    const RxBufferEmptiedOnReturn emptied;
    const QString caption = tr("Отправка данных в контроллер");
    if (!BComPort1->Connected()) {
        m_status->portNotOpen();
        MessageBoxA(nullptr, tr("Откройте порт для отправки данных"), caption,
                    MB_OK | MB_ICONINFORMATION);
        return;
    }
    for (int n = 1; n <= rc::OutputCount; ++n) {
        if (!rc::isSendableCode(m_rows->codeText(n))) {
            m_status->writeRefused(n);
            MessageBoxA(nullptr, tr("Отсутствуют или ошибочные данные для отправки"), caption,
                        MB_OK | MB_ICONERROR);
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
        for (std::size_t offset = 0; offset < rc::FrameLength; ++offset) {
            const auto byte = rc::writeFrameByte(offset, *m_rows, convert);
            BComPort1->Write(std::string(1, static_cast<char>(byte)));
        }
        m_status->frameWritten(static_cast<int>(rc::FrameLength));
    } else {
        m_status->writeCancelled();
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
    if (BComPort1->Connected())
        BComPort1->Close(); // a failed close keeps the window open, with the port shown closed
    close();
}

void TForm1::SpeedButton6Click(QObject*)
{
    const QString caption = tr("Сохранение таблицы");
    const rc::TableResult<std::string> formatted = rc::formatTable(rc::tableOf(*m_rows));
    if (!formatted.ok) {
        m_status->tableNotSaved(tr("ошибочный код кнопки в выходе %1").arg(formatted.output));
        MessageBoxA(nullptr,
                    tr("Код кнопки выхода %1 нельзя сохранить: нужно 8 знаков без пробелов, "
                       "последние четыре — шестнадцатеричные цифры")
                        .arg(formatted.output),
                    caption, MB_OK | MB_ICONERROR);
        return;
    }
    const QString path = chooseTableFile(this, TableFileChoice::Save, m_lastTableFile);
    if (path.isEmpty())
        return;
    const TableFileResult written = writeTableFile(path, formatted.value);
    if (!written.done) {
        m_status->tableNotSaved(written.why);
        MessageBoxA(nullptr,
                    tr("Таблица не сохранена в файл %1:\n%2")
                        .arg(QDir::toNativeSeparators(path), written.why),
                    caption, MB_OK | MB_ICONERROR);
        return;
    }
    m_lastTableFile = path;
    m_status->tableSaved(path);
}

void TForm1::SpeedButton7Click(QObject*)
{
    const QString caption = tr("Загрузка таблицы");
    const QString path = chooseTableFile(this, TableFileChoice::Load, m_lastTableFile);
    if (path.isEmpty())
        return;
    // A file that cannot be read or is refused changes nothing in the table.
    const TableFileResult read = readTableFile(path);
    if (!read.done && read.line == 0) {
        m_status->tableNotLoaded(read.why);
        MessageBoxA(nullptr,
                    tr("Таблица не загружена из файла %1:\n%2")
                        .arg(QDir::toNativeSeparators(path), read.why),
                    caption, MB_OK | MB_ICONERROR);
        return;
    }
    if (!read.done) {
        m_status->tableRefused(path, read.line);
        MessageBoxA(nullptr, tr("Строка %1: %2").arg(read.line).arg(read.why), caption,
                    MB_OK | MB_ICONERROR);
        return;
    }
    rc::fillRows(*m_rows, read.table);
    m_lastTableFile = path;
    m_status->tableLoaded(path);
}

void TForm1::ComboBox25DropDown(QObject*)
{
    QStringList ports;
    BComPort1->EnumComPorts(ports); // a failure leaves the list as it is
    ComboBox25->setItemsKeepingText(ports);
}

void TForm1::BComPort1RxChar(TBComPort*, int Count)
{
    RxChunk = BComPort1->Read(Count);
    const rc::ReceiveResult result = rc::receivePiece(RxBuffer, RxChunk, *m_rows);
    if (result.replyApplied) {
        const ReadWatch::Reply reply = m_readWatch->stopOnReply();
        m_status->settingsRead(reply);
    }
    if (result.noticeTaken) {
        const QString code = QString::fromStdU32String(result.noticeText);
        RxChunk = code.toStdString();
        m_status->codeLearned(code, result.noticeOutput);
    }
}

void TForm1::handleReadTimeout()
{
    m_status->noAnswer();
}

void TForm1::handlePortClosed()
{
    // However the port closed (the toggle, Exit, a failure), the window shows it closed.
    m_readWatch->stop();
    SpeedButton1->setChecked(false);
    ComboBox25->setEnabled(true);
}

bool TForm1::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        // With no control to return to, the focus goes to the first in the keyboard order.
        QWidget* focused = focusWidget();
        if (!focused || focused == this)
            Edit1->setFocus(Qt::ActiveWindowFocusReason);
    }
    return QWidget::event(event);
}

void TForm1::showEvent(QShowEvent* event)
{
    if (!m_placed) {
        // Placed once, centred on the whole virtual desktop, from the screen origin.
        m_placed = true;
        const QRect desktop = screen()->virtualGeometry();
        const QSize outer = frameGeometry().size();
        move(std::max(0, (desktop.width() - outer.width()) / 2),
             std::max(0, (desktop.height() - outer.height()) / 2));
    }
    QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        QCoreApplication::quit(); // closing the window ends the program
}

// The main window's controls, made and placed: the window itself, the tool panel, the three
// framed columns, the twelve rows, the status bar and the keyboard order, and how the window
// keeps its look. Each part is one function; the handlers are in Unit1.cpp.
#include "Unit1.h"

#include "Accessible.h"
#include "ComboBox.h"
#include "Messages.h"
#include "OutputNumber.h"
#include "PictureIcon.h"
#include "PictureSizes.h"
#include "ReadWatch.h"
#include "RowMarks.h"

#include <QAction>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <iterator>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int ClientWidth = 439;
constexpr int ClientHeight = 415;
constexpr int RowPitch = 24;

// The layout was made for "MS Sans Serif". Where it is missing, a condensed sans keeps every
// text inside its control (the ordinary DejaVu Sans is too wide for the row labels). A face
// without Cyrillic letters is passed over: the interface's texts would come out in a wider
// face the system picks for them, as with Wine 10's Latin-only bitmap "MS Sans Serif", whose
// status line overflowed its bar.
QStringList layoutFaces()
{
    const QStringList faces = {QStringLiteral("MS Sans Serif"),
                               QStringLiteral("Microsoft Sans Serif"),
                               QStringLiteral("DejaVu Sans Condensed")};
    QStringList drawing;
    for (const QString& face : faces) {
        if (QFontDatabase::writingSystems(face).contains(QFontDatabase::Cyrillic))
            drawing.append(face);
    }
    return drawing.isEmpty() ? faces : drawing;
}

QFont sansFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies(layoutFaces());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The tool buttons' keys and the table file menu's. None is a key that a text field or a
// selector uses itself (editing, the clipboard, F4 and Alt+Down for the list): function keys
// for the receiver commands, Ctrl+letters that no field takes for the rest.
const QKeySequence OpenKey(Qt::Key_F2);            // open/close the port
const QKeySequence ReadKey(Qt::Key_F5);            // read, as a refresh
const QKeySequence WriteKey(Qt::Key_F9);           // write, away from the read key; it asks first
const QKeySequence AboutKey(Qt::Key_F1);           // about, the help key
const QKeySequence ExitKey(Qt::CTRL | Qt::Key_Q);  // exit, the desktops' quit key
const QKeySequence CompareKey(Qt::Key_F6);         // compare, beside the read key
const QKeySequence SaveKey(Qt::CTRL | Qt::Key_S);  // save the table
const QKeySequence LoadKey(Qt::CTRL | Qt::Key_O);  // load a table
const QKeySequence SheetKey(Qt::CTRL | Qt::Key_P); // the settings sheet, the desktops' print key

// Every picture is drawn at each of its sizes (NAME-SIZE.png), so that a screen with more
// pixels per point gets a drawing at its own resolution, not a 32-pixel one scaled up; each is
// read when first needed. The sizes come from the build (PictureSizes.h).

template <std::size_t N>
QIcon pictureIcon(const char* name, const int (&sizes)[N], const char* onName = nullptr)
{
    return ::pictureIcon(name, std::vector<int>(std::begin(sizes), std::end(sizes)), onName);
}

} // namespace

void TForm1::createControls()
{
    installAccessibleInterfaces();
    setUpWindow();
    createToolPanel();
    createColumns();
    const FormRows::Controls rows = createRows();
    m_rows = std::make_unique<FormRows>(rows);
    m_marks = new RowMarks(rows, this);
    createStatusBar();
    m_readWatch = new ReadWatch(this);
    BComPort1 = new TBComPort(this);
    BComPort1->setObjectName(QStringLiteral("BComPort1"));
    setKeyboardOrder(rows);
}

void TForm1::setUpWindow()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr("Конфигуратор приёмника ДУ"));
    setFont(sansFont(11, false));
    setFixedSize(ClientWidth, ClientHeight);
    holdLookOnActivation();
    // The window itself can hold the focus (set from code only), so that disabling the port
    // selector leaves it there instead of in the next field.
    setFocusPolicy(Qt::NoFocus);
}

void TForm1::createToolPanel()
{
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
         QT_TR_NOOP("Открывает выбранный порт или закрывает открытый"), OpenKey, "port-closed"},
        {&SpeedButton2, "SpeedButton2", QT_TR_NOOP("Считать настройки из приёмника"),
         QT_TR_NOOP("Просит приёмник прислать настройки двенадцати выходов"), ReadKey, "read"},
        {&SpeedButton3, "SpeedButton3", QT_TR_NOOP("Записать настройки в приёмник"),
         QT_TR_NOOP("Отправляет таблицу в приёмник после подтверждения"), WriteKey, "write"},
        {&SpeedButton4, "SpeedButton4", QT_TR_NOOP("От автора"),
         QT_TR_NOOP("О программе и её разработчиках"), AboutKey, "about"},
        {&SpeedButton5, "SpeedButton5", QT_TR_NOOP("Выход"),
         QT_TR_NOOP("Закрывает порт и программу"), ExitKey, "exit"},
        {&SpeedButton8, "SpeedButton8", QT_TR_NOOP("Сверить с приёмником"),
         QT_TR_NOOP("Считывает настройки приёмника и сравнивает их с таблицей, не меняя её"),
         CompareKey, "compare"},
        {&SpeedButton7, "SpeedButton7", QT_TR_NOOP("Файл таблицы"),
         QT_TR_NOOP("Меню: сохранить таблицу в файл или загрузить её из файла"), QKeySequence(),
         "table-file"},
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
    // The table file commands are a menu of the last button. Their keys belong to the window
    // too, so that they work from any control while the menu is closed.
    PopupMenu1 = new QMenu(SpeedButton7);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto makeItem = [this](const char* name, const QString& text, const QKeySequence& key,
                           const char* icon) {
        auto* item =
            new QAction(icon ? pictureIcon(icon, ButtonPictureSizes) : QIcon(), text, this);
        item->setObjectName(QString::fromLatin1(name));
        item->setShortcut(key);
        PopupMenu1->addAction(item);
        addAction(item);
        return item;
    };
    MenuItem1 = makeItem("MenuItem1", tr("Сохранить таблицу в файл"), SaveKey, "save-table");
    MenuItem2 = makeItem("MenuItem2", tr("Загрузить таблицу из файла"), LoadKey, "load-table");
    MenuItem3 = makeItem("MenuItem3", tr("Сохранить лист настроек (PDF)…"), SheetKey, "sheet");
    PopupMenu1->addSeparator();
    MenuItem4 = makeItem("MenuItem4", tr("Сохранить журнал обмена…"), QKeySequence(), nullptr);
    SpeedButton7->setMenu(PopupMenu1);
    SpeedButton7->setPopupMode(QToolButton::InstantPopup);

    // The toggle shows whether the port is open.
    SpeedButton1->setIcon(pictureIcon("port-closed", ButtonPictureSizes, "port-open"));
    SpeedButton1->setCheckable(true);
}

void TForm1::createColumns()
{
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
}

FormRows::Controls TForm1::createRows()
{
    // The protocol's action words in the person's language; the table file keeps them as they
    // are in every language.
    QStringList actionItems;
    for (int index = 0; index < rc::ActionItemCount; ++index)
        actionItems << actionWord(index);
    QStringList timeItems;
    for (int t = 1; t <= rc::TimeItemCount; ++t)
        timeItems << QString::number(t);

    // Each output's label and controls, by the names they are known under: row n is Labeln,
    // Editn, ComboBoxn and ComboBox(n + 12).
    QLabel** const labels[] = {&Label1, &Label2, &Label3, &Label4,  &Label5,  &Label6,
                               &Label7, &Label8, &Label9, &Label10, &Label11, &Label12};
    QLineEdit** const edits[] = {&Edit1, &Edit2, &Edit3, &Edit4,  &Edit5,  &Edit6,
                                 &Edit7, &Edit8, &Edit9, &Edit10, &Edit11, &Edit12};
    ComboBox** const selectors[] = {&ComboBox1,  &ComboBox2,  &ComboBox3,  &ComboBox4,  &ComboBox5,
                                    &ComboBox6,  &ComboBox7,  &ComboBox8,  &ComboBox9,  &ComboBox10,
                                    &ComboBox11, &ComboBox12, &ComboBox13, &ComboBox14, &ComboBox15,
                                    &ComboBox16, &ComboBox17, &ComboBox18, &ComboBox19, &ComboBox20,
                                    &ComboBox21, &ComboBox22, &ComboBox23, &ComboBox24};

    auto makeSelector = [](QGroupBox* group, int number, const QStringList& items) {
        auto* box = new ComboBox(group);
        box->setObjectName(QStringLiteral("ComboBox%1").arg(number));
        box->addItems(items);
        box->setCurrentIndex(-1);
        box->setEditText(QStringLiteral("ComboBox1")); // design text until a row is set
        return box;
    };

    FormRows::Controls controls;
    for (int n = 1; n <= rc::OutputCount; ++n) {
        const int top = 24 + RowPitch * (n - 1);

        auto* label = new QLabel(tr("Выход %1", "row label, 80 px").arg(outputNumber(n)), this);
        label->setObjectName(QStringLiteral("Label%1").arg(n));
        label->setGeometry(8, 88 + RowPitch * (n - 1), 80, 20);
        label->setFont(sansFont(16, true));

        // A screen reader names each control by its row and its column: "Выход 03, Время".
        // The row's spoken name need not fit the label.
        const QString output = tr("Выход %1", "spoken row name").arg(outputNumber(n));
        auto named = [output](QWidget* control, const QGroupBox* column,
                              const QString& description) {
            const QString name = output + QStringLiteral(", ") + column->title();
            control->setAccessibleName(name);
            control->setAccessibleDescription(description);
            if (auto* box = qobject_cast<ComboBox*>(control))
                box->lineEdit()->setAccessibleName(name); // where the typing goes
        };

        auto* edit = new QLineEdit(QStringLiteral("FFFFFFFF"), GroupBox1);
        edit->setObjectName(QStringLiteral("Edit%1").arg(n));
        edit->setGeometry(8, top, 89, 24);
        named(edit, GroupBox1,
              tr("Восемь знаков, последние четыре — шестнадцатеричные цифры. Код, присланный "
                 "приёмником, попадает в поле с фокусом"));
        label->setBuddy(edit);

        ComboBox* action = makeSelector(GroupBox2, n, actionItems);
        action->setGeometry(8, n <= 7 ? top : top + 1, 137, 24);
        named(action, GroupBox2, tr("Что кнопка пульта делает с выходом"));

        ComboBox* time = makeSelector(GroupBox3, n + rc::OutputCount, timeItems);
        time->setGeometry(8, top, 49, 24);
        time->setMaxVisibleItems(8);
        named(time, GroupBox3, tr("Время от 1 до 16"));

        *labels[n - 1] = label;
        *edits[n - 1] = edit;
        *selectors[n - 1] = action;
        *selectors[n - 1 + rc::OutputCount] = time;
        controls[n - 1] = {edit, action, time};
    }
    return controls;
}

void TForm1::createStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setGeometry(0, ClientHeight - 17, ClientWidth, 17);
    m_tell = std::make_unique<Teller>(StatusBar1, this);
}

void TForm1::setKeyboardOrder(const FormRows::Controls& rows)
{
    // The code fields, the action selectors, the time selectors, the port selector; Qt's chain
    // wraps round by itself.
    std::vector<QWidget*> order;
    for (const RowControls& row : rows)
        order.push_back(row.code);
    for (const RowControls& row : rows)
        order.push_back(row.action);
    for (const RowControls& row : rows)
        order.push_back(row.time);
    order.push_back(ComboBox25);
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// On Windows the controls are drawn alike in the active window and in an inactive one (only a
// selection's colour differed), and Qt then leaves them be when the window's activation changes.
// Otherwise each box that opens or closes repaints all 37 row controls before anything else
// happens, which under Wine delays the write after "Да". Made again when the system's palette
// changes.
void TForm1::holdLookOnActivation()
{
#ifdef Q_OS_WIN
    QPalette look = palette();
    if (look.isEqual(QPalette::Active, QPalette::Inactive))
        return;
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        look.setBrush(QPalette::Inactive, r, look.brush(QPalette::Active, r));
    }
    setPalette(look);
#endif
}

// The window icon is given once the window has been drawn for the first time: on X the
// pictures of all sizes, up to 256 px, are read and sent whole to the server, which would delay
// the window's first showing. The desktop shows the entry's own icon meanwhile. The pictures and
// their copies for the server then go back to the system instead of staying in the program's
// heap.
void TForm1::setIconOnceDrawn(QEvent::Type type)
{
    if (type != QEvent::Paint || m_iconGiven)
        return;
    m_iconGiven = true;
    QTimer::singleShot(0, this, [this] {
        setWindowIcon(pictureIcon(
            "window", std::vector<int>(std::begin(WindowIconSizes), std::end(WindowIconSizes))));
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
}

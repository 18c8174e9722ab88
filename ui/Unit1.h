// The main window: the port selector and seven tool buttons in the top panel (the last one a menu
// of table file commands), below them the
// twelve output rows in three framed columns (button code, action, time), and a status bar that
// says what the tool did and what happened.
#pragma once

#include "BCPort.h"
#include "Compare.h"
#include "DesktopPlacement.h"
#include "FormRows.h"
#include "PortSelector.h"
#include "ReadWatch.h"
#include "TableFileDialog.h"
#include "Teller.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <string>

class ComboBox;
class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolButton;
class RowMarks;
class TableFileCommands;
class TableUndo;

// Unit-level texts of received bytes: the accumulator and the current piece (then the code text
// of a code notice). Emptied at program end.
extern std::string RxBuffer;
extern std::string RxChunk;
// Input and output of Convert.
extern QString HexPair;
extern int HexValue;

class TForm1 : public QWidget
{
    Q_OBJECT

public:
    // ports lists the system's serial devices for the port selector.
    explicit TForm1(TPortEnumerator ports = listSystemPorts, QWidget* parent = nullptr);
    // ports gives the port list, what each port is, and the watch on ports coming and going.
    explicit TForm1(PortSystem ports, QWidget* parent = nullptr);
    ~TForm1() override;

    QFrame* Panel1 = nullptr;
    ComboBox* ComboBox25 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton8 = nullptr; // compare with the receiver
    QToolButton* SpeedButton7 = nullptr; // table file: PopupMenu1
    QMenu* PopupMenu1 = nullptr;
    QAction* MenuItem1 = nullptr; // save the table to a file
    QAction* MenuItem2 = nullptr; // load the table from a file
    QAction* MenuItem3 = nullptr; // save the settings sheet (PDF)
    QAction* MenuItem4 = nullptr; // save the trace of the line
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QLineEdit* Edit11 = nullptr;
    QLineEdit* Edit12 = nullptr;
    ComboBox* ComboBox1 = nullptr;
    ComboBox* ComboBox2 = nullptr;
    ComboBox* ComboBox3 = nullptr;
    ComboBox* ComboBox4 = nullptr;
    ComboBox* ComboBox5 = nullptr;
    ComboBox* ComboBox6 = nullptr;
    ComboBox* ComboBox7 = nullptr;
    ComboBox* ComboBox8 = nullptr;
    ComboBox* ComboBox9 = nullptr;
    ComboBox* ComboBox10 = nullptr;
    ComboBox* ComboBox11 = nullptr;
    ComboBox* ComboBox12 = nullptr;
    ComboBox* ComboBox13 = nullptr;
    ComboBox* ComboBox14 = nullptr;
    ComboBox* ComboBox15 = nullptr;
    ComboBox* ComboBox16 = nullptr;
    ComboBox* ComboBox17 = nullptr;
    ComboBox* ComboBox18 = nullptr;
    ComboBox* ComboBox19 = nullptr;
    ComboBox* ComboBox20 = nullptr;
    ComboBox* ComboBox21 = nullptr;
    ComboBox* ComboBox22 = nullptr;
    ComboBox* ComboBox23 = nullptr;
    ComboBox* ComboBox24 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    TBComPort* BComPort1 = nullptr;

    // Handlers.
    void FormCreate(QObject* Sender);
    void SpeedButton1Click(QObject* Sender); // open/close toggle
    void SpeedButton2Click(QObject* Sender); // read the receiver's settings
    void SpeedButton3Click(QObject* Sender); // write the settings to the receiver
    void SpeedButton4Click(QObject* Sender); // about box
    void SpeedButton5Click(QObject* Sender); // exit
    void SpeedButton8Click(QObject* Sender); // compare the receiver with the rows
    void MenuItem1Click(QObject* Sender);    // save the table to a file
    void MenuItem2Click(QObject* Sender);    // load the table from a file
    void MenuItem3Click(QObject* Sender);    // save the settings sheet (PDF)
    void MenuItem4Click(QObject* Sender);    // save the trace of the line
    // Loads the table file at path as the load command does, with its refusals and messages.
    void loadTableFile(const QString& path);
    void ComboBox25DropDown(QObject* Sender); // refresh the port list
    void BComPort1RxChar(TBComPort* Sender, int Count);

    // HexPair's two hexadecimal characters into HexValue, 0 to 255. Touches nothing of the
    // window, so it works before the window exists.
    static void Convert();

    // What the status bar says now.
    QString statusText() const { return m_tell->text(); }

    // The marks of the last comparison on the rows' controls.
    RowMarks& marks() { return *m_marks; }

    // The table's steps, undo and redo, and whether the rows are kept.
    TableUndo& undo() { return *m_undo; }

    // The twelve rows as the protocol core sees them.
    rc::RowAccess& rows() { return *m_rows; }

    // Chooses the table file to save to or load from; tests replace it.
    TableFileDialog chooseTableFile = desktopTableFileDialog;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The controls, made and placed (Unit1Controls.cpp).
    void createControls();
    void setUpWindow();
    void acceptTableFileDrops();
    void createToolPanel();
    void createColumns();
    FormRows::Controls createRows();
    void createStatusBar();
    void setKeyboardOrder(const FormRows::Controls& rows);

    void connectHandlers();
    // Runs a handler under the error guard: a failure it throws is told with Teller::fail.
    void guarded(void (TForm1::*handler)(QObject*), QObject* sender);
    void setStartRows();
    // Sends the read request for purpose and watches for its reply; with the port closed, says
    // so and sends nothing. True when the request went out.
    bool sendReadRequest(ReadWatch::Purpose purpose);
    // The toggle and the port selector show whether the port is open.
    void showPortOpen(bool open);
    void handlePortClosed();
    void handleReadTimeout(ReadWatch::Purpose purpose);
    // A control took the receiver's value: the status line says what still differs.
    void handleDifferenceGone(int output, rc::RowField field);
    // Whether the window may close: with the table in neither the receiver nor a file, the
    // person is asked first ("Нет" keeps everything as it was). Not asked again while leaving,
    // nor when the desktop session ends.
    bool leaveConfirmed();
    // What a settings reply or a code notice that a piece completed does: the reply fills the
    // rows (a read) or is compared with them, the notice goes into the focused code field.
    void readReply(const rc::Bytes& bytes);
    void compareReply(const rc::Bytes& bytes);
    void learnCode(const rc::CodeText& notice);
    // Fills the rows with table as a read or a load does: the fill is no step of its own, and a
    // mark it takes away says nothing.
    void fillRowsWith(const rc::Table& table);
    // The look (Unit1Controls.cpp): kept alike in the active and the inactive window, and the
    // window icon given once the window has been drawn.
    void holdLookOnActivation();
    void setIconOnceDrawn(QEvent::Type type);

    std::unique_ptr<FormRows> m_rows;
    std::unique_ptr<Teller> m_tell;
    ReadWatch* m_readWatch = nullptr;
    PortSelector* m_portSelector = nullptr;
    RowMarks* m_marks = nullptr;
    TableUndo* m_undo = nullptr;
    std::string m_comparedReply;  // the last comparison's reply, until a read or a write
    bool m_filling = false;       // a read or a load is filling the rows
    bool m_leaving = false;       // "Да" was answered: the close that follows does not ask
    bool m_sessionEnding = false; // the desktop session ends: nothing may hold it up
    std::unique_ptr<TableFileCommands> m_files;
    DesktopPlacement m_placement{*this};
    bool m_iconGiven = false; // the window icon, given once the window has been drawn
};

// The main window, once created.
extern TForm1* Form1;

#include "MessageBox.h"

#include "Messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// When a box closes, the window that was active before it becomes active again, as the system
// does for a closed box; the window then puts the focus back where it was.
class ReturnActivation
{
public:
    ReturnActivation() : m_previous(QApplication::activeWindow()) {}
    ~ReturnActivation()
    {
        if (m_previous && m_previous->isVisible() && !QApplication::activeWindow())
            m_previous->activateWindow();
    }

private:
    QPointer<QWidget> m_previous;
};

} // namespace

int wholeCaptionWidth(const QString& caption)
{
    std::vector<QFont> faces{QApplication::font("QMdiSubWindowTitleBar")};
    for (const int points : {10, 11})
        faces.emplace_back(QStringLiteral("Sans Serif"), points, QFont::Bold);
    int width = 0;
    for (const QFont& face : faces) {
        const QFontMetrics metrics(face);
        // The title's icon and three buttons, each about a line high, and the gaps between.
        const int buttons = 4 * (metrics.height() + 8) + 16;
        width = std::max(width, metrics.horizontalAdvance(caption) + buttons);
    }
    return width;
}

namespace {

// The box gets the width its whole caption needs: QMessageBox sizes itself by its layout's
// minimum width, so an empty item of that width goes across the layout's foot.
void fitCaption(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const QMargins margins = grid->contentsMargins();
    const int width = wholeCaptionWidth(box.windowTitle()) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// Shows the box and waits for its answer in a local event loop, so the serial notifications keep
// being handled. A box with an owner is modal to that window only (the window and whatever else
// it owns); any other window, such as a box without owner already open, stays usable.
void showAndWait(QMessageBox& box)
{
    box.setWindowModality(box.parentWidget() ? Qt::WindowModal : Qt::NonModal);
    fitCaption(box);
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    loop.exec();
}

// A screen reader announces a box by its name and description: the caption and the text.
void readAloud(QMessageBox& box)
{
    box.setAccessibleName(box.windowTitle());
    box.setAccessibleDescription(box.text());
}

} // namespace

static QMessageBox::Icon iconOf(unsigned flags)
{
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int MessageBoxA(QWidget* owner, const QString& text, const QString& caption, unsigned flags)
{
    const ReturnActivation returnActivation;
    QMessageBox box(iconOf(flags), caption, text, QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText); // a message may quote a file or a device: never markup
    readAloud(box);
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    if ((flags & 0x0F) == MB_YESNO) {
        yes = box.addButton(QCoreApplication::translate("MessageBox", "Да"), QMessageBox::YesRole);
        no = box.addButton(QCoreApplication::translate("MessageBox", "Нет"), QMessageBox::NoRole);
        box.setDefaultButton((flags & MB_DEFBUTTON2) ? no : yes);
        box.setEscapeButton(no);
    } else {
        QPushButton* ok =
            box.addButton(QCoreApplication::translate("MessageBox", "ОК"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }

    showAndWait(box);
    if (!yes)
        return IDOK;
    return box.clickedButton() == yes ? IDYES : IDNO;
}

// Qt's own button for the details reads "Show Details..." from Qt's translations and changes
// its text each time it is pressed; ours reads "Подробнее" whatever is installed.
void captionDetailsButton(QMessageBox& box, const QAbstractButton* answer)
{
    const QString caption = QCoreApplication::translate("MessageBox", "Подробнее");
    for (QAbstractButton* button : box.buttons()) {
        if (button == answer)
            continue;
        button->setText(caption);
        // Enter closes the box with OK even once this button has the focus from a click.
        if (auto* push = qobject_cast<QPushButton*>(button))
            push->setAutoDefault(false);
        // Queued: Qt relabels the button after the press has been handled.
        QObject::connect(
            button, &QAbstractButton::clicked, button,
            [button, caption] { button->setText(caption); }, Qt::QueuedConnection);
    }
}

void showErrorBox(QWidget* owner, const QString& message, const QString& details)
{
    // The owner may not be shown yet (a failure while the window is being created): the box is
    // then shown on its own, with no window to block.
    const ReturnActivation returnActivation;
    QWidget* parent = owner && owner->isVisible() ? owner : nullptr;
    QMessageBox box(QMessageBox::Critical,
                    QCoreApplication::translate("MessageBox", "Конфигуратор ДУ"),
                    failureSentence(message), QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText); // a message may quote a file or a device: never markup
    readAloud(box);
    QPushButton* ok =
        box.addButton(QCoreApplication::translate("MessageBox", "ОК"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    if (!details.isEmpty()) {
        box.setDetailedText(details);
        captionDetailsButton(box, ok);
    }
    showAndWait(box);
}

/*
 * Supplies Qt's accessibility layer with its own interfaces for three window classes, chosen by
 * class name in a factory that is registered once. The tool button's interface works out its role,
 * state, default action and key binding from the live button on every query, so nothing is stored
 * that could go stale. The selector's interface reports its current text as its value and its
 * drop-down as expandable.
 */
#include "Accessible.h"

#include "ComboBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

class AccessibleToolButton : public QAccessibleWidget
{
public:
    explicit AccessibleToolButton(QToolButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {}

    // A button with a menu is a menu button: its action opens the menu.
    QAccessible::Role role() const override
    {
        return button()->menu() ? QAccessible::ButtonMenu : QAccessible::Button;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Accelerator)
            return button()->shortcut().toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // These flags are read from the button on each call, so a toggle or a press shows at once.
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        s.pressed = button()->isDown();
        s.hasPopup = button()->menu() != nullptr;
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // The button's own command goes first, ahead of the base actions; a disabled button offers
        // only the base actions.
        if (button()->isEnabled())
            names.prepend(command());
        return names;
    }

    void doAction(const QString& name) override
    {
        // The button is checked again here: a name that no longer matches command(), or arrives
        // once the button is disabled, goes to the base class.
        if (name == command() && button()->isEnabled()) {
            if (button()->menu())
                button()->showMenu();
            else
                button()->click();
        } else
            QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        // Only the button's own command has a binding, and only when a shortcut is set. It reuses
        // the Accelerator text, so both read the same.
        if (name == command() && !button()->shortcut().isEmpty())
            return {text(QAccessible::Accelerator)};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }
    // A menu takes precedence: a checkable button with a menu still reports the show-menu action.
    QString command() const
    {
        if (button()->menu())
            return showMenuAction();
        return button()->isCheckable() ? toggleAction() : pressAction();
    }
};

class AccessibleSelector : public QAccessibleWidget
{
public:
    explicit AccessibleSelector(ComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = box()->isEditable();
        // The selector is always expandable, even with no items; expanded follows whether the
        // drop-down view is on screen.
        s.expandable = true;
        s.expanded = box()->view() && box()->view()->isVisible();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (box()->isEnabled())
            names.prepend(showMenuAction());
        return names;
    }

    void doAction(const QString& name) override
    {
        if (name == showMenuAction() && box()->isEnabled())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    ComboBox* box() const { return static_cast<ComboBox*>(widget()); }
};

// Qt calls this with the class name of each object it needs an interface for. Returning nullptr
// leaves the object to Qt's own interfaces, and the casts rely on the name matching the object's
// class.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // The main window is a plain widget, which Qt presents as a client area, not a window.
    if (className == QLatin1String("TForm1"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    if (className == QLatin1String("ToolButton"))
        return new AccessibleToolButton(static_cast<ToolButton*>(object));
    if (className == QLatin1String("ComboBox"))
        return new AccessibleSelector(static_cast<ComboBox*>(object));
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    // A function-local static is initialised once, so only the first call installs the factory;
    // the comma expression yields true just to have something to store.
    static const bool installed = (QAccessible::installFactory(factory), true);
    (void)installed;
}

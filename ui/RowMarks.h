// Marks on the row controls. After a comparison, those whose value differs from what the
// receiver holds: a heavy outline with a notched top right corner, not colour alone, in a colour
// that stands out from the control's own palette, light or dark; the control's tooltip and its
// accessible description say what the receiver holds. Such a mark goes when its control next
// changes (by hand, a learned code, a read, a load), or when the next comparison starts.
// A selector that shows no item (a typed text that names none, a received byte outside the list)
// carries a mark of its own, a dashed line along its bottom with a notched bottom left corner in
// another colour, for as long as it selects nothing; its tooltip and description say what will be
// written. A code field left on a code that the write would refuse carries a third, a red
// zigzag along its bottom, until its code can be sent; its tooltip and description say why.
// A selector's marks are drawn over its line edit too, so they show along the whole field. All
// of a control's marks are read together. A marked control can take the receiver's value where
// the row can hold it (F7 or its context menu, which the window offers); its tooltip says so.
#pragma once

#include "Compare.h"
#include "FormRows.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class QLineEdit;
class QWidget;

class RowMarks : public QObject
{
    Q_OBJECT

public:
    explicit RowMarks(const FormRows::Controls& rows, QObject* parent = nullptr);

    // Marks every control that differs in the comparison; the others carry no mark.
    void show(const rc::Comparison& comparison);
    void clearAll();

    // The comparison's mark.
    bool isMarked(const QWidget* control) const;
    // The mark of a selector that selects nothing.
    bool isMarkedUnselected(const QWidget* control) const;
    // The mark of a code field whose code the write would refuse.
    bool isMarkedBadCode(const QWidget* control) const;

    // What the receiver holds where the comparison marked control: the output's comparison,
    // the control's field and the value as the mark names it ("xxxxA666", "7 (вне списка)").
    struct Held
    {
        rc::OutputComparison output;
        rc::RowField field = rc::RowField::Code;
        QString value;
    };
    std::optional<Held> heldAt(const QWidget* control) const;

    // What the receiver holds in a field of the output, as the marks name it.
    QString heldValue(const rc::OutputComparison& output, rc::RowField field) const;

signals:
    // The comparison's mark on output's field went because the control changed (not because a
    // comparison or a read began).
    void differenceGone(int output, rc::RowField field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Marks
    {
        QString description; // the control's own, given back when its last mark goes
        QString difference;  // what the receiver holds, when the comparison marked it
        std::optional<Held> held;
        QString unselected; // what will be written, when it selects nothing
        QString badCode;    // why the write refuses the code
    };

    void mark(QWidget* control, const rc::OutputComparison& output, rc::RowField field);
    void clear(QWidget* control, bool told = true);
    void followSelection(ComboBox* box);
    // Marks or unmarks the code field; while the person types in it, only unmarks.
    void followCode(QLineEdit* code, bool left);
    void shows(QWidget* control, Marks marks);

    FormRows::Controls m_rows;
    // The marked controls.
    std::map<QWidget*, Marks, std::less<>> m_marks;
    const QObject* m_painting = nullptr; // the widget whose own paint handler runs
};

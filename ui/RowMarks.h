// Marks on the row controls. After a comparison, those whose value differs from what the
// receiver holds: a heavy outline with a notched top right corner, not colour alone, in a colour
// that stands out from the control's own palette, light or dark; the control's tooltip and its
// accessible description say what the receiver holds. Such a mark goes when its control next
// changes (by hand, a learned code, a read, a load), or when the next comparison starts.
// A selector that shows no item (a typed text that names none, a received byte outside the list)
// carries a mark of its own, a dashed underline with a notched bottom left corner in another
// colour, for as long as it selects nothing; its tooltip and description say what will be
// written. Both marks can be on one control and are read together.
#pragma once

#include "Compare.h"
#include "FormRows.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <functional>
#include <map>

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

    // What the receiver holds, as the mark of each of output n's controls says it.
    static QString codeText(const rc::OutputComparison& output);
    QString actionText(const rc::OutputComparison& output) const;
    QString timeText(const rc::OutputComparison& output) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Marks
    {
        QString description; // the control's own, given back when its last mark goes
        QString difference;  // what the receiver holds, when the comparison marked it
        QString unselected;  // what will be written, when it selects nothing
    };

    void mark(QWidget* control, const QString& text);
    void clear(QWidget* control);
    void followSelection(ComboBox* box);
    void shows(QWidget* control, Marks marks);

    FormRows::Controls m_rows;
    // The marked controls.
    std::map<QWidget*, Marks, std::less<>> m_marks;
    const QObject* m_painting = nullptr; // the control whose own paint handler runs
};

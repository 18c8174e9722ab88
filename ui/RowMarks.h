// Marks on the row controls whose value differs from what the receiver holds, after a
// comparison. A mark is a heavy outline with a notched corner, not colour alone, in a colour that
// stands out from the control's own palette, light or dark. The control's tooltip and its
// accessible description say what the receiver holds. A mark goes when its control next changes
// (by hand, a learned code, a read, a load), or when the next comparison starts.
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

    bool isMarked(const QWidget* control) const;

    // What the receiver holds, as the mark of each of output n's controls says it.
    static QString codeText(const rc::OutputComparison& output);
    QString actionText(const rc::OutputComparison& output) const;
    QString timeText(const rc::OutputComparison& output) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mark(QWidget* control, const QString& text);
    void clear(QWidget* control);

    FormRows::Controls m_rows;
    // The marked controls, each with its own accessible description, given back with the mark.
    std::map<QWidget*, QString, std::less<>> m_descriptions;
    const QObject* m_painting = nullptr; // the control whose own paint handler runs
};

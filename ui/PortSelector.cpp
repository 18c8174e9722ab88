#include "PortSelector.h"

#include "ComboBox.h"
#include "StatusText.h"
#include "Teller.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Draws and sizes each entry of the drop-down by its label, not by the item's text.
class LabelDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString label = index.data(PortSelector::LabelRole).toString();
        if (!label.isEmpty())
            option->text = label;
    }
};

// A tooltip that holds what a device calls itself. Qt takes a tooltip with anything like a tag
// in it for markup, so the tooltip is made markup here, with the text escaped: it then shows
// as it stands, lines and all.
QString plainToolTip(const QString& text)
{
    return QStringLiteral("<qt><p style=\"white-space:pre\">") + text.toHtmlEscaped() +
           QStringLiteral("</p></qt>");
}

} // namespace

PortSelector::PortSelector(ComboBox* box, TBComPort* port, Teller* tell, PortSystem& system,
                           QObject* parent)
    : QObject(parent), m_box(box), m_port(port), m_tell(tell),
      m_describe(system.describe ? std::move(system.describe) : describeSystemPorts),
      m_vanished(std::move(system.vanished)), m_hint(box->toolTip()),
      m_description(box->accessibleDescription())
{
    m_box->view()->setItemDelegate(new LabelDelegate(m_box->view()));
    connect(m_box, &QComboBox::currentTextChanged, this, &PortSelector::showCurrent);
    m_port->setOpenDiagnosis(
        [this](LineFailure failure, const QString& name) { return diagnoseOpen(failure, name); });
}

Diagnosis PortSelector::diagnoseOpen(LineFailure failure, const QString& name) const
{
    const auto arrival = m_arrivals.find(name);
    if (failure == LineFailure::NotFound && m_vanished && arrival != m_arrivals.end() &&
        arrival->lived.count() >= 0) {
        if (Diagnosis d = m_vanished(arrival->info, arrival->lived); d.found())
            return d;
    }
    return m_port->systemDiagnosis(failure, name);
}

void PortSelector::setPorts(const QStringList& names)
{
    m_ports = m_describe(names);
    m_box->setItemsKeepingText(names);
    int widest = 0;
    for (int i = 0; i < m_box->count() && i < int(m_ports.size()); ++i) {
        const PortInfo& info = m_ports[std::size_t(i)];
        const QString label = portLabel(info);
        m_box->setItemData(i, label, LabelRole);
        m_box->setItemData(i, label, Qt::AccessibleTextRole);
        if (const QString details = portDetails(info); !details.isEmpty())
            m_box->setItemData(i, plainToolTip(details), Qt::ToolTipRole);
        widest =
            std::max(widest, m_box->view()->sizeHintForIndex(m_box->model()->index(i, 0)).width());
    }
    // The list as wide as its longest entry, with room for a scroll bar; never narrower than the
    // selector.
    QAbstractItemView* view = m_box->view();
    const int frame = 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    view->setMinimumWidth(widest > 0 ? widest + frame : 0);
    showCurrent();
}

void PortSelector::refresh()
{
    QStringList names;
    m_port->EnumComPorts(names); // a failure leaves the list as it is
    setPorts(names);
}

void PortSelector::follow(std::unique_ptr<PortWatch> watch)
{
    m_watch = std::move(watch);
    if (m_watch)
        connect(m_watch.get(), &PortWatch::changed, this, &PortSelector::handleChanged);
}

PortInfo PortSelector::info(const QString& name) const
{
    for (const PortInfo& info : m_ports) {
        if (info.name == name)
            return info;
    }
    PortInfo unknown;
    unknown.name = name;
    return unknown;
}

void PortSelector::handleChanged()
{
    const std::vector<PortInfo> before = m_ports;
    QStringList names;
    try {
        m_port->EnumComPorts(names);
    } catch (const ESerialError& e) {
        m_tell->note(StatusText::portListKept(e.message()));
        return;
    }
    setPorts(names);
    const auto listed = [](const std::vector<PortInfo>& ports, const QString& name) {
        return std::any_of(ports.begin(), ports.end(),
                           [&name](const PortInfo& p) { return p.name == name; });
    };
    for (const PortInfo& gone : before) {
        if (listed(m_ports, gone.name))
            continue;
        // The loss of the port in use is told by its own message, which stays.
        const bool inUse = gone.name == m_port->Port() && m_port->Connected();
        if (!inUse && gone.name != m_lost)
            m_tell->note(StatusText::portUnplugged(gone.name));
        if (auto arrival = m_arrivals.find(gone.name);
            arrival != m_arrivals.end() && arrival->lived.count() < 0)
            arrival->lived = std::chrono::milliseconds(arrival->since.elapsed());
    }
    for (const PortInfo& come : m_ports) {
        if (listed(before, come.name))
            continue;
        if (come.name == m_lost)
            m_lost.clear();
        m_tell->note(StatusText::portPlugged(come.name, portBrief(come)));
        Arrival& arrival = m_arrivals[come.name];
        arrival.info = come;
        arrival.since.start();
        arrival.lived = std::chrono::milliseconds(-1);
    }
}

void PortSelector::showCurrent()
{
    // The field is narrow: a longer name or a path shows only in part, so the tooltip and the
    // description carry it whole, then what it is.
    const QString shown = m_box->currentText();
    const QString details = portDetails(info(shown));
    QString tail;
    for (const QString& line : {shown, details})
        if (!line.isEmpty())
            tail += QLatin1Char('\n') + line;
    m_box->setToolTip(tail.isEmpty() ? m_hint : plainToolTip(m_hint + tail));
    m_box->setAccessibleDescription(m_description + tail);
}

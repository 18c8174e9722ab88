/*
 * Records accessibility events Qt sends into one file-level list while an Announcements lives,
 * replacing the update handler until the destructor restores it; namesOf picks out name changes.
 */
#include "Announcements.h"

#include <QTest>

namespace {

std::vector<Announcement> told;

} // namespace

Announcements::Announcements()
{
    // Qt's bridge comes up once it has found the accessibility bus.
    m_listening = QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000);
    told.clear();
    m_previous = QAccessible::installUpdateHandler(&Announcements::handle);
}

Announcements::~Announcements()
{
    QAccessible::installUpdateHandler(m_previous);
    told.clear();
}

void Announcements::handle(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    // Events without an accessible interface record an empty name.
    told.push_back(
        {event->object(), event->type(), iface ? iface->text(QAccessible::Name) : QString()});
}

QStringList Announcements::namesOf(const QString& objectName) const
{
    QStringList names;
    // Objects destroyed since leave null pointers, which are skipped.
    for (const Announcement& a : told)
        if (a.object && a.object->objectName() == objectName && a.type == QAccessible::NameChanged)
            names << a.name;
    return names;
}

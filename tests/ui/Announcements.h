// Catches what the window tells assistive technology: every accessibility event Qt sends, in
// order, while one of these lives (the platform's own handler is set aside meanwhile). Qt sends
// none unless assistive technology listens: run the tests through screen-reader-session.
#pragma once

#include <QAccessible>
#include <QPointer>
#include <QString>

#include <vector>

struct Announcement
{
    QPointer<QObject> object;
    QAccessible::Event type;
    QString name; // the object's accessible name when the event was sent
};

class Announcements
{
public:
    Announcements();
    ~Announcements();
    Announcements(const Announcements&) = delete;
    Announcements& operator=(const Announcements&) = delete;

    // Whether Qt tells assistive technology anything at all.
    bool listening() const { return m_listening; }

    // The names told, in order, by name changes of objects called objectName.
    QStringList namesOf(const QString& objectName) const;

private:
    static void handle(QAccessibleEvent* event);

    bool m_listening = false;
    QAccessible::UpdateHandler m_previous = nullptr;
};

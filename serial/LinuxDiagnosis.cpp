// The diagnoses that read a Linux system: the device file, the group database, lock files, the
// open files of processes, udev's rules.
#include "OpenDiagnosis.h"

#include "FileSafety.h"
#include "LockFile.h"
#include "ShownText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A word of a command the person is told to paste into a shell: quoted where it holds anything
// but the characters of plain paths and names, so that a name can never change what the command
// does.
QString shellWord(const QString& word)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@%+=,-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    QString quoted = word;
    return QLatin1Char('\'') + quoted.replace(QLatin1Char('\''), QLatin1String("'\\''")) +
           QLatin1Char('\'');
}

// Every file here is opened so that a FIFO or a device planted in its place cannot block.
QList<QByteArray> linesOf(const QString& path, qint64 limit = 1 << 20)
{
    const PlainRead file = readPlainFile(path, limit);
    if (!file.done())
        return {};
    return file.bytes.split('\n');
}

// "crw-rw----": the rights as ls shows them.
QString rights(mode_t mode)
{
    QString text = S_ISCHR(mode) ? QStringLiteral("c") : QStringLiteral("-");
    const char* letters = "rwxrwxrwx";
    for (int bit = 8; bit >= 0; --bit)
        text += (mode & (1u << bit)) ? QLatin1Char(letters[8 - bit]) : QLatin1Char('-');
    return text;
}

struct Group
{
    QString name;
    QStringList members;
};

// The group with this ID in root/etc/group ("name:password:GID:member,member"). Names, here and
// in the user database, come as they are to be shown: a control in one is written out.
std::optional<Group> groupOf(const QString& root, unsigned gid)
{
    for (const QByteArray& line : linesOf(root + QStringLiteral("/etc/group"))) {
        const QList<QByteArray> fields = line.trimmed().split(':');
        bool ok = false;
        if (fields.size() >= 4 && fields[2].toUInt(&ok) == gid && ok) {
            Group group{shownText(QString::fromUtf8(fields[0])), {}};
            for (const QByteArray& member : fields[3].split(','))
                if (!member.trimmed().isEmpty())
                    group.members << shownText(QString::fromUtf8(member.trimmed()));
            return group;
        }
    }
    return std::nullopt;
}

struct User
{
    QString name;
    unsigned gid = 0;
};

// The user with this ID in root/etc/passwd ("name:password:UID:GID:...").
std::optional<User> userOf(const QString& root, unsigned uid)
{
    for (const QByteArray& line : linesOf(root + QStringLiteral("/etc/passwd"))) {
        const QList<QByteArray> fields = line.trimmed().split(':');
        bool uidOk = false;
        bool gidOk = false;
        if (fields.size() >= 4 && fields[2].toUInt(&uidOk) == uid && uidOk) {
            const unsigned gid = fields[3].toUInt(&gidOk);
            return User{shownText(QString::fromUtf8(fields[0])), gidOk ? gid : ~0u};
        }
    }
    return std::nullopt;
}

// The program as the person knows it: the kernel's process name is cut to 15 characters, so the
// name of its executable, or else of its first argument, when that begins with it.
QString programOf(const QString& root, int pid)
{
    const QString process = root + QStringLiteral("/proc/%1").arg(pid);
    const PlainRead comm = readPlainFile(process + QStringLiteral("/comm"), 256);
    if (!comm.done())
        return QString();
    const QString cut = cleanDeviceText(QString::fromUtf8(comm.bytes));
    QString executable = QFile::symLinkTarget(process + QStringLiteral("/exe"));
    executable.remove(QRegularExpression(QStringLiteral(" \\(deleted\\)$")));
    const PlainRead arguments = readPlainFile(process + QStringLiteral("/cmdline"), 4096);
    const QString first =
        arguments.done() ? QString::fromUtf8(arguments.bytes.split('\0').value(0)) : QString();
    for (const QString& path : {executable, first}) {
        // A Windows program under Wine names itself with backslashes.
        const QString name =
            cleanDeviceText(path.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1));
        if (!name.isEmpty() && name.startsWith(cut))
            return name;
    }
    return cut;
}

struct Holder
{
    int pid = 0;
    QString program;  // empty: no such process any more
    QString lockFile; // where it was seen, or empty for /proc
};

// The names a lock file of the device may have: Qt SerialPort's (LCK.. and the path below /dev
// with "/" as "_": LCK..pts_1, LCK..serial_by-id_usb-...), LCK.. and the file's own name as the
// UUCP tools give it, and both again for the device a link leads to.
QStringList lockNames(const QString& root, const QString& device)
{
    QStringList devices{device};
    if (const QFileInfo file(root + device); file.isSymLink()) {
        const QString target = file.symLinkTarget();
        devices << (target.startsWith(root + QLatin1Char('/')) ? target.mid(root.size()) : target);
    }
    QStringList names;
    for (const QString& path : devices) {
        const QString fileName = QFileInfo(path).fileName();
        for (const QString& name :
             {qtLockName(path),
              fileName.isEmpty() ? QString() : QStringLiteral("LCK..") + fileName}) {
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
    }
    return names;
}

// The lock file a program that follows the UUCP convention (Qt SerialPort among them) leaves:
// LCK..NAME holding its process ID.
std::optional<Holder> lockHolder(const QString& root, const QStringList& names)
{
    for (const char* folder :
         {"/var/lock", "/run/lock", "/tmp", "/var/spool/locks", "/var/spool/uucp"}) {
        for (const QString& name : names) {
            const QString path = QLatin1String(folder) + QLatin1Char('/') + name;
            const PlainRead file = readPlainFile(root + path, 64);
            if (!file.done())
                continue;
            bool ok = false;
            const int pid = file.bytes.simplified().split(' ').value(0).toInt(&ok);
            if (!ok || pid <= 0)
                continue;
            return Holder{pid, programOf(root, pid), path};
        }
    }
    return std::nullopt;
}

// A process with the device open, among those whose open files may be seen.
std::optional<Holder> processHolder(const QString& root, const QString& device)
{
    const QDir proc(root + QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        if (!ok)
            continue;
        const QDir fds(proc.filePath(entry + QStringLiteral("/fd")));
        for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            if (QFile::symLinkTarget(fds.filePath(fd)) == root + device ||
                QFileInfo(fds.filePath(fd)).symLinkTarget() == device)
                return Holder{pid, programOf(root, pid), QString()};
        }
    }
    return std::nullopt;
}

bool isProgram(const Holder& holder, const char* name)
{
    return holder.program.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

QString shownName(const QString& device)
{
    return device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
}

Session currentSession()
{
    Session session;
    session.uid = ::getuid();
    session.groups.push_back(::getgid());
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<std::size_t>(count));
        const int got = ::getgroups(count, groups.data());
        for (int i = 0; i < got; ++i)
            session.groups.push_back(groups[static_cast<std::size_t>(i)]);
    }
    return session;
}

Diagnosis diagnoseNoRights(const QString& root, const QString& device, const Session& session)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(root + device).constData(), &info) != 0)
        return {};
    const std::optional<Group> group = groupOf(root, info.st_gid);
    const QString groupName = group ? group->name : QString::number(info.st_gid);
    const std::optional<User> user = userOf(root, session.uid);
    const QString userName = user ? user->name : QStringLiteral("$USER");
    const QString name = shownName(device);

    Diagnosis d;
    const QString file =
        QCoreApplication::translate("OpenDiagnosis", "Файл %1 принадлежит группе %2 (права %3).")
            .arg(device, groupName, rights(info.st_mode));
    if ((info.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) {
        d.details = file + QLatin1Char('\n') +
                    QCoreApplication::translate(
                        "OpenDiagnosis",
                        "Группе %1 чтение и запись этого файла не разрешены: вступление в неё не "
                        "поможет.")
                        .arg(groupName);
        d.brief = QCoreApplication::translate("OpenDiagnosis",
                                              "Нет прав на %1 — файл закрыт и для группы %2")
                      .arg(name, groupName);
        return d;
    }
    const bool active = std::find(session.groups.begin(), session.groups.end(), info.st_gid) !=
                        session.groups.end();
    const bool listed =
        (group && group->members.contains(userName)) || (user && user->gid == info.st_gid);
    if (active) {
        d.details = file + QLatin1Char('\n') +
                    QCoreApplication::translate(
                        "OpenDiagnosis", "Этот сеанс уже в группе %1, и всё же доступ запрещён.")
                        .arg(groupName);
        return d;
    }
    if (listed) {
        d.details = file + QLatin1Char('\n') +
                    QCoreApplication::translate(
                        "OpenDiagnosis",
                        "Пользователь %1 уже записан в группу %2, но этот сеанс начат раньше и её "
                        "не получил: войдите в систему заново.")
                        .arg(userName, groupName);
        d.brief = QCoreApplication::translate("OpenDiagnosis",
                                              "Нет прав на %1 — войдите в систему заново")
                      .arg(name);
        return d;
    }
    const QString command =
        QStringLiteral("sudo usermod -aG %1 %2").arg(shellWord(groupName), shellWord(userName));
    d.details = file + QLatin1Char('\n') +
                QCoreApplication::translate(
                    "OpenDiagnosis",
                    "Пользователь %1 не входит в группу %2. Добавьте его и войдите в систему "
                    "заново:")
                    .arg(userName, groupName) +
                QLatin1Char('\n') + command;
    d.brief =
        QCoreApplication::translate("OpenDiagnosis", "Нет прав на %1 — %2").arg(name, command);
    return d;
}

Diagnosis diagnoseHeld(const QString& root, const QString& name, const QString& device)
{
    // A lock file that is no plain file cannot be a holder's: someone planted it, and Qt's own
    // lock check would hang on it (the port's open refuses it first).
    const QString lockFile = qtLockFile(root, device);
    if (lockFilePlanted(root, lockFile)) {
        Diagnosis d;
        d.details = QCoreApplication::translate(
                        "OpenDiagnosis",
                        "Файл блокировки %1 — не обычный файл: его подложил кто-то другой, и "
                        "порт через него не открыть. Удалите его:\nsudo rm %1")
                        .arg(shellWord(lockFile));
        d.brief = QCoreApplication::translate("OpenDiagnosis",
                                              "Порт %1 заперт подложенным файлом блокировки %2")
                      .arg(name, lockFile);
        return d;
    }
    std::optional<Holder> holder = lockHolder(root, lockNames(root, device));
    if (!holder || holder->program.isEmpty()) {
        if (std::optional<Holder> process = processHolder(root, device))
            holder = process;
    }
    Diagnosis d;
    if (!holder) {
        d.details = QCoreApplication::translate(
            "OpenDiagnosis",
            "Какая программа держит порт, не видно: чужие открытые файлы видны только "
            "root.\nЗакройте другие программы, работающие с последовательными портами "
            "(терминалы, программы прошивки, другую копию этого конфигуратора), и "
            "откройте порт снова.");
        d.brief = QCoreApplication::translate("OpenDiagnosis",
                                              "Порт %1 занят — закройте другие программы с портами")
                      .arg(name);
        return d;
    }
    if (holder->program.isEmpty()) {
        d.details = QCoreApplication::translate(
                        "OpenDiagnosis",
                        "Файл блокировки %1 остался от программы, которой уже нет (pid %2). "
                        "Удалите его:\nsudo rm %1")
                        .arg(shellWord(holder->lockFile), QString::number(holder->pid));
        d.brief =
            QCoreApplication::translate("OpenDiagnosis", "Порт %1 заперт старым файлом блокировки")
                .arg(name);
        return d;
    }
    const QString who =
        QStringLiteral("%1 (pid %2)").arg(holder->program, QString::number(holder->pid));
    if (isProgram(*holder, "ModemManager")) {
        d.details = QCoreApplication::translate(
                        "OpenDiagnosis",
                        "Порт держит %1: он проверяет каждый новый порт, не модем ли за ним, около "
                        "десяти секунд после подключения. Подождите и откройте порт снова.\nЕсли "
                        "модемов нет, его можно остановить:\nsudo systemctl disable --now "
                        "ModemManager")
                        .arg(who);
        d.brief = QCoreApplication::translate(
                      "OpenDiagnosis", "Порт %1 занят ModemManager — подождите десять секунд")
                      .arg(name);
    } else if (isProgram(*holder, "brltty")) {
        d.details = QCoreApplication::translate(
                        "OpenDiagnosis",
                        "Порт держит %1, служба дисплеев Брайля: она приняла адаптер за дисплей.\n"
                        "Если дисплея Брайля нет, удалите её:\nsudo apt remove brltty")
                        .arg(who);
        d.brief = QCoreApplication::translate(
                      "OpenDiagnosis", "Порт %1 занят brltty — удалите её, если нет дисплея Брайля")
                      .arg(name);
    } else {
        d.details =
            QCoreApplication::translate(
                "OpenDiagnosis", "Порт держит программа %1. Закройте её и откройте порт снова.")
                .arg(who);
        d.brief = QCoreApplication::translate("OpenDiagnosis", "Порт %1 занят программой %2")
                      .arg(name, who);
    }
    return d;
}

Diagnosis diagnoseNotSerial(const QString& root, const QString& device)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(root + device).constData(), &info) != 0)
        return {};
    // A pipe and a socket have the words the file-safety helper gives them.
    QString kind;
    if (S_ISDIR(info.st_mode)) {
        kind = QCoreApplication::translate("OpenDiagnosis", "папка");
    } else if (S_ISREG(info.st_mode)) {
        kind = QCoreApplication::translate("OpenDiagnosis", "обычный файл");
    } else if (S_ISFIFO(info.st_mode)) {
        kind = QCoreApplication::translate("FileKinds", "именованный канал");
    } else if (S_ISSOCK(info.st_mode)) {
        kind = QCoreApplication::translate("FileKinds", "сокет");
    } else if (S_ISBLK(info.st_mode)) {
        kind = QCoreApplication::translate("OpenDiagnosis", "блочное устройство (диск)");
    } else if (S_ISCHR(info.st_mode)) {
        // The kernel tells each character device's kind without the device being opened.
        const QString subsystem =
            QFileInfo(QFileInfo(root + QStringLiteral("/sys/dev/char/%1:%2/subsystem")
                                           .arg(QString::number(major(info.st_rdev)),
                                                QString::number(minor(info.st_rdev))))
                          .symLinkTarget())
                .fileName();
        if (subsystem.isEmpty() || subsystem == QLatin1String("tty"))
            return {};
        kind = QCoreApplication::translate("OpenDiagnosis", "устройство другого рода (%1)")
                   .arg(subsystem);
    } else {
        return {};
    }
    Diagnosis d;
    d.details = QCoreApplication::translate(
                    "OpenDiagnosis",
                    "%1 — %2, а не последовательный порт. Выберите порт из списка или укажите файл "
                    "устройства порта, например /dev/ttyUSB0.")
                    .arg(device, kind);
    d.brief = QCoreApplication::translate("OpenDiagnosis", "%1 — не последовательный порт")
                  .arg(shownName(device));
    return d;
}

Diagnosis diagnoseVanished(const QString& root, const PortInfo& port,
                           std::chrono::milliseconds lived)
{
    if (lived > VanishedWithin || port.vendorId.isEmpty() || port.productId.isEmpty())
        return {};
    // brltty's rules name a device by udev's PRODUCT ("1a86/7523/*", hexadecimal without leading
    // zeros) or by its ID attributes.
    const auto bare = [](const QString& id) { return QString::number(id.toUInt(nullptr, 16), 16); };
    const QString product =
        QStringLiteral("env{product}==\"%1/%2/").arg(bare(port.vendorId), bare(port.productId));
    const QString vendorAttr = QStringLiteral("attrs{idvendor}==\"%1\"").arg(port.vendorId);
    const QString productAttr = QStringLiteral("attrs{idproduct}==\"%1\"").arg(port.productId);
    // udev reads a rule file of one name from the first of these folders that has it: one in
    // /etc (a link to /dev/null, say) masks those of /run and /usr/lib.
    QStringList seen;
    for (const char* folder :
         {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d"}) {
        const QDir rules(root + QLatin1String(folder));
        for (const QString& file :
             rules.entryList({QStringLiteral("*brltty*.rules")}, QDir::Files | QDir::System)) {
            if (seen.contains(file))
                continue;
            seen << file;
            for (const QByteArray& raw : linesOf(rules.filePath(file))) {
                const QString line = QString::fromUtf8(raw).toLower().remove(QLatin1Char(' '));
                if (line.startsWith(QLatin1Char('#')))
                    continue;
                if (!line.contains(product) &&
                    !(line.contains(vendorAttr) && line.contains(productAttr)))
                    continue;
                const QString path = QLatin1String(folder) + QLatin1Char('/') + file;
                Diagnosis d;
                d.details =
                    QCoreApplication::translate(
                        "OpenDiagnosis",
                        "Адаптер %1:%2 появился как %3 и пропал через %4 с. Так бывает, когда его "
                        "забирает brltty, служба дисплеев Брайля: её правило udev %5 подходит к "
                        "этому адаптеру.\nЕсли дисплея Брайля нет, удалите brltty:\nsudo apt "
                        "remove brltty\nили отключите это правило:\nsudo ln -s /dev/null "
                        "/etc/udev/rules.d/%6")
                        .arg(port.vendorId, port.productId, port.name,
                             QString::number(std::max<long long>(1, (lived.count() + 999) / 1000)),
                             shownText(path), shellWord(shownText(file)));
                d.brief =
                    QCoreApplication::translate(
                        "OpenDiagnosis", "%1 пропал сразу после подключения — его забирает brltty")
                        .arg(port.name);
                return d;
            }
        }
    }
    return {};
}

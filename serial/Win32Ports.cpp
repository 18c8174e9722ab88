// The ports on Windows: the registry's serial device map read as the list, SetupAPI's Ports
// class read for what each port is, and the device map's change notification.
#include "Win32Ports.h"

#include <QHash>
#include <QWinEventNotifier>

namespace {

// The Ports (COM and LPT) device setup class.
const GUID PortsClass = {
    0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// A property of a device as its strings (one for REG_SZ, several for REG_MULTI_SZ).
QStringList property(const Win32Api& api, HDEVINFO set, SP_DEVINFO_DATA& device, DWORD which)
{
    // The size passed holds back the last two wide characters, so the buffer always ends in two
    // zeros. A string list that fills everything the call may write still ends as REG_MULTI_SZ
    // needs.
    wchar_t buffer[1024] = {};
    DWORD type = 0;
    if (!api.SetupDiGetDeviceRegistryPropertyW(set, &device, which, &type,
                                               reinterpret_cast<BYTE*>(buffer),
                                               sizeof(buffer) - 2 * sizeof(wchar_t), nullptr))
        return {};
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wide characters");
    // Only the 1022 characters the call could fill are read. The value is split as a list only
    // when the system reports REG_MULTI_SZ.
    return registryStrings(reinterpret_cast<const char16_t*>(buffer), 1022, type == REG_MULTI_SZ);
}

QString portName(const Win32Api& api, HDEVINFO set, SP_DEVINFO_DATA& device)
{
    HKEY key = api.SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE || !key)
        return QString();
    wchar_t value[256] = {};
    // One wide character is held back so the value stays zero-terminated, since fromWCharArray
    // without a length reads up to the first zero.
    DWORD size = sizeof(value) - sizeof(wchar_t);
    DWORD type = 0;
    const LONG rc = api.RegQueryValueExW(key, L"PortName", nullptr, &type,
                                         reinterpret_cast<BYTE*>(value), &size);
    api.RegCloseKey(key);
    // An empty name, whether from a failed query or a value that is not a string, makes
    // setupApiDescribe skip the device.
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return QString();
    return QString::fromWCharArray(value);
}

QString instanceId(const Win32Api& api, HDEVINFO set, SP_DEVINFO_DATA& device)
{
    wchar_t id[512] = {};
    if (!api.SetupDiGetDeviceInstanceIdW(set, &device, id, 511, nullptr))
        return QString();
    return QString::fromWCharArray(id);
}

} // namespace

std::optional<QStringList> registryPorts(const Win32Api& api)
{
    HKEY key = nullptr;
    LONG rc =
        api.RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key);
    if (rc == ERROR_FILE_NOT_FOUND)
        return QStringList();
    if (rc != ERROR_SUCCESS)
        return std::nullopt;

    QStringList names;
    for (DWORD index = 0;; ++index) {
        char name[256];
        // Both lengths are reset on each pass because RegEnumValueA replaces them with what it
        // wrote. If they were kept, the next call would offer only the previous value's length.
        DWORD nameLength = sizeof(name);
        BYTE value[256];
        DWORD valueLength = sizeof(value);
        DWORD type = 0;
        rc = api.RegEnumValueA(key, index, name, &nameLength, nullptr, &type, value, &valueLength);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS) {
            api.RegCloseKey(key);
            // Any failure other than the end of the list, such as a value too long for the
            // buffers, gives nullopt rather than a partial list.
            return std::nullopt;
        }
        // The port's name is the value's data, not the value's name. The stored length counts the
        // terminating zero, which is chopped off so that COM3 comes back without it.
        QByteArray text(reinterpret_cast<const char*>(value), static_cast<int>(valueLength));
        while (text.endsWith('\0'))
            text.chop(1);
        names.append(QString::fromLocal8Bit(text));
    }
    api.RegCloseKey(key);
    return names;
}

std::vector<PortInfo> setupApiDescribe(const QStringList& names, const Win32Api& api)
{
    QHash<QString, PortInfo> known; // by the port's name in capitals: COM3 and com3 are one
    // Only devices present now are listed. If the set cannot be made, known stays empty and every
    // port comes back with just its name.
    HDEVINFO set = api.SetupDiGetClassDevsW(&PortsClass, nullptr, nullptr, DIGCF_PRESENT);
    if (set != INVALID_HANDLE_VALUE) {
        for (DWORD index = 0;; ++index) {
            SP_DEVINFO_DATA device{};
            device.cbSize = sizeof(device);
            if (!api.SetupDiEnumDeviceInfo(set, index, &device))
                break;
            const QString name = portName(api, set, device);
            if (name.isEmpty())
                continue;
            // When two devices report the same name, the later one replaces the earlier. A missing
            // friendly name or service comes out empty through value(0).
            known.insert(
                name.toUpper(),
                portInfoFromSetupApi(name, property(api, set, device, SPDRP_FRIENDLYNAME).value(0),
                                     property(api, set, device, SPDRP_HARDWAREID),
                                     instanceId(api, set, device),
                                     property(api, set, device, SPDRP_SERVICE).value(0)));
        }
        api.SetupDiDestroyDeviceInfoList(set);
    }
    std::vector<PortInfo> infos;
    for (const QString& name : names) {
        // An unknown name gives a default PortInfo. The name is then set from the list with its
        // own case, so com3 matches COM3 and is reported as com3.
        PortInfo info = known.value(name.toUpper());
        info.name = name;
        infos.push_back(info);
    }
    return infos;
}

DeviceMapWatch::DeviceMapWatch(const Win32Api& api, QObject* parent)
    : PortWatch(parent), m_api(api), m_event(::CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    // The timer is single shot and restarted on each change, so a burst of changes gives one
    // changed() once the device map has been quiet for Settle.
    m_settle.setSingleShot(true);
    m_settle.setInterval(Settle);
    connect(&m_settle, &QTimer::timeout, this, &PortWatch::changed);
    // The event is manual-reset. If the event or the key cannot be had, there is no notifier and
    // m_armed stays false, so watching() is false.
    if (!m_event || m_api.RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP", 0, KEY_NOTIFY,
                                        &m_key) != ERROR_SUCCESS) {
        m_key = nullptr;
        return;
    }
    m_notifier = std::make_unique<QWinEventNotifier>(m_event);
    connect(m_notifier.get(), &QWinEventNotifier::activated, this, &DeviceMapWatch::handleChange);
    m_armed = arm();
}

DeviceMapWatch::~DeviceMapWatch()
{
    // The notifier goes first, so it no longer waits on the event closed below.
    m_notifier.reset();
    if (m_key)
        m_api.RegCloseKey(m_key); // ends the pending notification
    if (m_event)
        ::CloseHandle(m_event);
}

// The notification is for one change: asked for again each time it has come.
bool DeviceMapWatch::arm()
{
    ::ResetEvent(m_event);
    // The request is asynchronous and covers the whole subtree, signalling m_event when a value's
    // name or data changes. The event is reset just before it, because a manual-reset event left
    // signalled would keep the notifier firing.
    return m_api.RegNotifyChangeKeyValue(m_key, TRUE,
                                         REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET,
                                         m_event, TRUE) == ERROR_SUCCESS;
}

void DeviceMapWatch::handleChange()
{
    // The notification is asked for again before the settle delay, so a change during the delay is
    // not missed. If that fails, the notifier is disabled, since its event would stay signalled.
    m_armed = arm();
    m_notifier->setEnabled(m_armed);
    m_settle.start();
}

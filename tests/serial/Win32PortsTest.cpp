// The ports on Windows: the registry's device map as the port list, what each port is from SetupAPI
// answers the test gives through the function table; the device map's change notification with a
// port added by reg.exe meanwhile; and the details of an open refused as busy or missing.
#include "Win32Ports.h"
#include "BCPort.h"
#include "Platform.h"
#include "Win32Failing.h"
#include "Win32Line.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The devices of the Ports class that the fake SetupAPI answers with.
struct FakeDevice
{
    // The PortName value fakeQuery returns for this device; an empty one makes fakeQuery answer
    // ERROR_FILE_NOT_FOUND, so the device has no port name to be matched by.
    std::wstring port;
    std::wstring friendly;
    // fakeProperty joins these into one REG_MULTI_SZ, each id followed by its own zero, and
    // copyOut adds the final zero that ends the list.
    std::vector<std::wstring> hardware;
    std::wstring instance;
    std::wstring service;
};
// Shared by every fake below: a device's index here is the DevInst that fakeEnum hands out, so a
// test fills it before calling setupApiDescribe.
std::vector<FakeDevice> devices;
// fakeDestroy counts a destruction only when it is given this handle.
HDEVINFO const FakeSet = reinterpret_cast<HDEVINFO>(0x5e7);
// Lets a test check that the device list was released exactly once; reset it before the call under
// test.
int destroyed = 0;

// Copies text with its terminating zero into a buffer of size bytes, or fails without writing.
// With 2-byte wchar_t, "COM3" needs (4 + 1) * 2 = 10 bytes. A REG_MULTI_SZ built with embedded
// zeros counts them in text.size(), so the copy ends with the double zero.
bool copyOut(const std::wstring& text, PBYTE buffer, DWORD size)
{
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (bytes > size)
        return false;
    std::memcpy(buffer, text.c_str(), bytes);
    return true;
}

HDEVINFO WINAPI fakeClassDevs(const GUID*, PCWSTR, HWND, DWORD)
{
    return FakeSet;
}

HDEVINFO WINAPI noClassDevs(const GUID*, PCWSTR, HWND, DWORD)
{
    ::SetLastError(ERROR_INVALID_DATA);
    return INVALID_HANDLE_VALUE;
}

// An index past the list ends the enumeration with ERROR_NO_MORE_ITEMS. Otherwise the index is
// stored in DevInst, which is how the other fakes find the device.
BOOL WINAPI fakeEnum(HDEVINFO, DWORD index, PSP_DEVINFO_DATA device)
{
    if (index >= devices.size()) {
        ::SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    device->DevInst = index;
    return TRUE;
}

BOOL WINAPI fakeProperty(HDEVINFO, PSP_DEVINFO_DATA device, DWORD which, PDWORD type, PBYTE buffer,
                         DWORD size, PDWORD)
{
    // at() throws for a DevInst that fakeEnum never handed out.
    const FakeDevice& d = devices.at(device->DevInst);
    std::wstring text;
    *type = REG_SZ;
    switch (which) {
    case SPDRP_FRIENDLYNAME:
        text = d.friendly;
        break;
    case SPDRP_SERVICE:
        text = d.service;
        break;
    case SPDRP_HARDWAREID:
        *type = REG_MULTI_SZ;
        for (const std::wstring& id : d.hardware)
            text += id + L'\0';
        break;
    default:
        break;
    }
    // An empty property, or one the switch does not serve, fails with ERROR_INVALID_DATA, as a
    // device without that property would.
    if (text.empty()) {
        ::SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    return copyOut(text, buffer, size);
}

BOOL WINAPI fakeInstance(HDEVINFO, PSP_DEVINFO_DATA device, PWSTR id, DWORD size, PDWORD)
{
    // The caller gives size in characters; copyOut wants bytes.
    return copyOut(devices.at(device->DevInst).instance, reinterpret_cast<PBYTE>(id),
                   size * sizeof(wchar_t));
}

HKEY WINAPI fakeOpenKey(HDEVINFO, PSP_DEVINFO_DATA device, DWORD, DWORD, DWORD, REGSAM)
{
    // Puts the device index into the key handle so fakeQuery can recover it: DevInst 2 becomes key
    // 0x102.
    return reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x100 + device->DevInst));
}

LONG WINAPI fakeQuery(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    // Undoes fakeOpenKey's offset: key 0x102 gives index 2.
    const std::size_t index = reinterpret_cast<std::uintptr_t>(key) - 0x100;
    if (std::wstring(name) != L"PortName" || devices.at(index).port.empty())
        return ERROR_FILE_NOT_FOUND;
    *type = REG_SZ;
    // A buffer that is too small gets ERROR_MORE_DATA, as the real registry call reports.
    return copyOut(devices.at(index).port, data, *size) ? ERROR_SUCCESS : ERROR_MORE_DATA;
}

LONG WINAPI fakeCloseKey(HKEY)
{
    return ERROR_SUCCESS;
}

BOOL WINAPI fakeDestroy(HDEVINFO set)
{
    destroyed += set == FakeSet;
    return TRUE;
}

// Fills only the SetupAPI and registry entries that setupApiDescribe is given in these tests.
Win32Api fakeSetupApi()
{
    Win32Api api;
    api.SetupDiGetClassDevsW = fakeClassDevs;
    api.SetupDiEnumDeviceInfo = fakeEnum;
    api.SetupDiGetDeviceRegistryPropertyW = fakeProperty;
    api.SetupDiGetDeviceInstanceIdW = fakeInstance;
    api.SetupDiOpenDevRegKey = fakeOpenKey;
    api.RegQueryValueExW = fakeQuery;
    api.RegCloseKey = fakeCloseKey;
    api.SetupDiDestroyDeviceInfoList = fakeDestroy;
    return api;
}

// One portLabel text for each info, in the same order, so a whole result can be compared in one
// EXPECT_EQ.
QStringList labels(const std::vector<PortInfo>& infos)
{
    QStringList texts;
    for (const PortInfo& info : infos)
        texts << portLabel(info);
    return texts;
}

TEST(SetupApiPorts, DescriptionsAreJoinedToTheListByName)
{
    // Three COM devices and one printer port with no PortName, which must not show in the result.
    devices = {
        {L"COM3",
         L"USB-SERIAL CH340 (COM3)",
         {L"USB\\VID_1A86&PID_7523&REV_0254", L"USB\\VID_1A86&PID_7523"},
         L"USB\\VID_1A86&PID_7523\\5&2C4A1F3&0&2",
         L"CH341SER_A64"},
        {L"COM4",
         L"USB Serial Port (COM4)",
         {L"FTDIBUS\\COMPORT&VID_0403&PID_6001"},
         L"USB\\VID_0403&PID_6001\\A50285BI",
         L"FTSER2K"},
        {L"COM1",
         L"Communications Port (COM1)",
         {L"ACPI\\PNP0501", L"*PNP0501"},
         L"ACPI\\PNP0501\\0",
         L"Serial"},
        {L"", L"Printer Port (LPT1)", {L"ACPI\\PNP0400"}, L"ACPI\\PNP0400\\0", L"Parport"},
    };
    destroyed = 0;
    // "com3" is asked for in lower case, and COM9 has no device. The expected labels keep the
    // asked spelling and order, and COM9 stays a bare name.
    const std::vector<PortInfo> infos =
        setupApiDescribe({"COM1", "com3", "COM4", "COM9"}, fakeSetupApi());
    EXPECT_EQ(labels(infos),
              (QStringList{"COM1 — встроенный порт", "com3 — USB-SERIAL CH340 (1a86:7523)",
                           "COM4 — USB Serial Port (0403:6001, № A50285BI)", "COM9"}));
    // infos[1] is com3; its driver is the device's SPDRP_SERVICE value.
    EXPECT_EQ(infos[1].driver, QString("CH341SER_A64"));
    EXPECT_EQ(destroyed, 1);
}

TEST(SetupApiPorts, ASetupApiThatFailsLeavesTheNames)
{
    Win32Api api = fakeSetupApi();
    // The class list cannot be opened, so nothing can be described.
    api.SetupDiGetClassDevsW = noClassDevs;
    EXPECT_EQ(labels(setupApiDescribe({"COM3"}, api)), QStringList{"COM3"});
}

TEST(Win32Registry, PortsComeFromTheDeviceMap)
{
    // The test prefix lists the simulator's port there (scripts/windows/wine.sh).
    const std::optional<QStringList> ports = registryPorts();
    ASSERT_TRUE(ports);
    // Relies on the test environment having COM5 in the device map.
    EXPECT_TRUE(ports->contains("COM5")) << ports->join(' ').toStdString();
}

TEST(Win32Registry, DataWithOrWithoutItsZeroIsTheName)
{
    Win32Api api;
    api.RegEnumValueA = [](HKEY, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD, LPDWORD,
                           LPBYTE data, LPDWORD dataLength) -> LONG {
        const char* names[] = {"\\Device\\Serial0", "\\Device\\VCP0"};
        const char* datas[] = {"COM3", "COM10"};
        if (index >= 2)
            return ERROR_NO_MORE_ITEMS;
        // Both buffers are offered at 256 characters.
        EXPECT_EQ(*nameLength, 256u);
        EXPECT_EQ(*dataLength, 256u);
        *nameLength = DWORD(strlen(names[index]));
        memcpy(name, names[index], *nameLength + 1);
        // The first with its terminating zero, the second without.
        *dataLength = DWORD(strlen(datas[index]) + (index == 0 ? 1 : 0));
        memcpy(data, datas[index], *dataLength);
        return ERROR_SUCCESS;
    };
    EXPECT_EQ(registryPorts(api), QStringList({"COM3", "COM10"}));
}

TEST(Win32Registry, MissingMapIsNoPortAndAnUnreadableOneIsAFailure)
{
    // Static so that the lambda at 240 can count without capturing; a capturing lambda would not
    // convert to the function pointer the table holds.
    static int keyCloses;
    struct Case
    {
        const char* what;
        std::function<void(Win32Api&)> inject;
        std::optional<QStringList> expected;
        // How often RegCloseKey must run: zero when the key never opened, one when it opened and
        // the enumeration then failed.
        int closes;
    } cases[] = {
        // No serial port plugged in: the key does not exist.
        {"no key", [](Win32Api& a) { FAIL_WITH(a, RegOpenKeyExA, ERROR_FILE_NOT_FOUND); },
         QStringList(), 0},
        {"key refused", [](Win32Api& a) { FAIL_WITH(a, RegOpenKeyExA, ERROR_ACCESS_DENIED); },
         std::nullopt, 0},
        {"enumeration fails", [](Win32Api& a) { FAIL_WITH(a, RegEnumValueA, ERROR_ACCESS_DENIED); },
         std::nullopt, 1},
        {"name too long", [](Win32Api& a) { FAIL_WITH(a, RegEnumValueA, ERROR_MORE_DATA); },
         std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Win32Api api;
        c.inject(api);
        // Counts each close and still closes the real key that RegOpenKeyExA opened.
        api.RegCloseKey = [](HKEY key) -> LONG {
            ++keyCloses;
            return ::RegCloseKey(key);
        };
        keyCloses = 0;
        EXPECT_EQ(registryPorts(api), c.expected);
        EXPECT_EQ(keyCloses, c.closes);
    }
}

bool reg(const QStringList& arguments)
{
    // Runs reg.exe and is true only when it exits with 0.
    return QProcess::execute("reg", arguments) == 0;
}

TEST(DeviceMapWatch, AValueAddedUnderSerialcommIsTold)
{
    const QString key = "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM";
    // /f makes reg.exe add or delete without asking.
    const QStringList value{"/v", "\\Device\\RcWatchTest", "/f"};
    DeviceMapWatch watch;
    // The watch must be armed before the change, or the change would go unseen.
    ASSERT_TRUE(watch.watching());
    int changes = 0;
    QObject::connect(&watch, &PortWatch::changed, [&] { ++changes; });

    // The add must raise exactly one changed; the delete at 266 must raise the second.
    ASSERT_TRUE(reg(QStringList{"add", key} + value + QStringList{"/d", "COM42"}));
    EXPECT_TRUE(waitUntil([&] { return changes == 1; }));
    ASSERT_TRUE(reg(QStringList{"delete", key} + value));
    EXPECT_TRUE(waitUntil([&] { return changes == 2; }));
}

// The open refused with Error, as the person reads it: the message and the details.
template <DWORD Error> Diagnosis refusal()
{
    Win32Api api;
    // Every CreateFileA fails with Error, so Open cannot succeed.
    FAIL_WITH(api, CreateFileA, Error);
    TBComPort port(nullptr, std::make_unique<Win32Line>(api));
    // The listed ports are given unsorted; the expected details list them as COM1, COM3.
    port.setPortEnumerator([] { return std::optional<QStringList>(QStringList{"COM3", "COM1"}); });
    port.SetPort("COM7");
    try {
        port.Open();
    } catch (const ESerialError& e) {
        // details is the message and the diagnosis details, joined by a newline; brief is passed
        // through unchanged.
        return {e.message() + '\n' + e.diagnosis().details, e.diagnosis().brief};
    }
    // Reached only when Open did not throw; the empty Diagnosis then fails every string check.
    return {};
}

TEST(OpenRefused, TheDetailsSayWhatIsThere)
{
    const Diagnosis busy = refusal<ERROR_ACCESS_DENIED>();
    EXPECT_EQ(busy.details.toStdString(),
              "Порт занят другой программой\nПорт COM7 уже открыт другой программой: терминалом, "
              "программой прошивки или другой копией этого конфигуратора.\nЗакройте её и "
              "откройте порт снова.");
    EXPECT_EQ(busy.brief.toStdString(), "Порт COM7 занят — закройте другую программу");

    const Diagnosis missing = refusal<ERROR_FILE_NOT_FOUND>();
    EXPECT_EQ(missing.details.toStdString(),
              "Попытка открыть несуществующий COM-порт\nПорта COM7 нет: адаптер отключён или "
              "для него не установлен драйвер.\nЕсть порты: COM1, COM3.");
    EXPECT_EQ(missing.brief.toStdString(), "Порта COM7 нет; есть COM1, COM3");
}

} // namespace

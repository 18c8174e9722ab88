// Start-up: the command line, the application and its title, the main window Form1, the
// message loop.
//   rc-configurator [--port NAME] [FILE]   NAME goes into the port selector at start, the table
//                                          file FILE is loaded once the window is shown
//   rc-configurator --help | --version
#include "Language.h"
#include "StartUp.h"
#include "Version.h"

#include <QApplication>
#include <QLocale>
#include <QString>

#include <cstdio>
#include <cstring>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// The usage text in the interface's language, chosen as the window chooses it.
const char UsageRussian[] =
    "Запуск: rc-configurator [--port ИМЯ] [ФАЙЛ]\n"
    "Настраивает приёмник ДУ с двенадцатью выходами через последовательный порт (9600 бит/с,\n"
    "8N1): считывает его настройки в таблицу, даёт их изменить и записывает обратно. Окно\n"
    "по-русски, или по-английски, когда язык интерфейса рабочего стола английский.\n"
    "  --port ИМЯ    вписать ИМЯ в выбор порта при запуске (ttyUSB0, COM3 или путь к устройству)\n"
    "  ФАЙЛ          загрузить в окно файл таблицы (.rctable), как «Загрузить таблицу из файла»\n"
    "  --help        показать эту справку и выйти\n"
    "  --version     показать версию и выйти\n"
    "Собственные ключи Qt (-platform ИМЯ, -style ИМЯ, -display ИМЯ, ...) передаются Qt.\n"
    "Об ошибках сообщайте на rc-configurator@example.org.\n";

const char UsageEnglish[] =
    "Usage: rc-configurator [--port NAME] [FILE]\n"
    "Sets up a twelve-output remote-control receiver over a serial line (9600 bit/s, 8N1):\n"
    "reads its settings into a table, edits them and writes them back. The window is in Russian,\n"
    "or in English when the desktop's interface language is English.\n"
    "  --port NAME   put NAME into the port selector at start (ttyUSB0, COM3 or a device path)\n"
    "  FILE          load the table file FILE (.rctable) into the window, as \"Load the table\n"
    "                from a file\" does\n"
    "  --help        show this text and exit\n"
    "  --version     show the version and exit\n"
    "Qt's own options (-platform NAME, -style NAME, -display NAME, ...) are passed to Qt.\n"
    "Report bugs to rc-configurator@example.org.\n";

// The licence lines of --version in Russian; the English ones are RC_VERSION_NOTICE.
const char VersionNoticeRussian[] =
    "Лицензия GPLv3+: GNU GPL версии 3 или более поздней <https://gnu.org/licenses/gpl.html>,\n"
    "с дополнительным условием: при передаче программы указание её авторов обязательно.\n"
    "Это свободная программа: её можно изменять и распространять.\n"
    "НИКАКИХ ГАРАНТИЙ в пределах, допускаемых законом.\n";

const char Program[] = "rc-configurator";

// Qt's own command-line options, which QApplication takes out of the arguments itself; Qt reads
// them with one dash or two.
bool isQtOption(std::string arg, bool& takesValue)
{
    if (arg.compare(0, 2, "--") == 0)
        arg.erase(0, 1);
    static const char* const withValue[] = {"-platform",      "-platformpluginpath",
                                            "-platformtheme", "-plugin",
                                            "-style",         "-stylesheet",
                                            "-session",       "-display",
                                            "-geometry",      "-qwindowgeometry",
                                            "-qwindowtitle",  "-qwindowicon",
                                            "-name",          "-title",
                                            "-visual"};
    static const char* const flags[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};
    for (const char* name : withValue) {
        const std::size_t n = std::strlen(name);
        if (arg == name) {
            takesValue = true;
            return true;
        }
        if (arg.compare(0, n + 1, std::string(name) + '=') == 0) {
            takesValue = false;
            return true;
        }
    }
    takesValue = false;
    for (const char* name : flags)
        if (arg == name)
            return true;
    return false;
}

enum class Action
{
    Run,
    Help,
    Version,
    Bad
};

// What is wrong with a command line, in the interface's language.
struct Refusals
{
    const char* needsPort;
    const char* unknownOption; // %1: the option
    const char* extraArgument; // %1: the argument
    const char* tryHelp;
};

const Refusals RefusalsRussian = {"ключу '--port' нужно имя порта", "неизвестный ключ '%1'",
                                  "лишний аргумент '%1': файл таблицы можно дать только один",
                                  "Справка: 'rc-configurator --help'."};
const Refusals RefusalsEnglish = {"option '--port' needs a port name", "unknown option '%1'",
                                  "unexpected argument '%1': only one table file can be given",
                                  "Try 'rc-configurator --help' for more information."};

std::string withArgument(const char* text, const std::string& argument)
{
    std::string filled = text;
    const std::size_t at = filled.find("%1");
    return at == std::string::npos ? filled : filled.replace(at, 2, argument);
}

// The command line, read once. The port and the table file are argv indices, 0 for none: their
// texts are taken by argumentAt.
struct CommandLine
{
    Action action = Action::Run;
    std::string error; // what is wrong with a Bad one, in the interface's language
    int port = 0;      // the name after the first --port, for the port selector
    int table = 0;     // the table file to load
};

CommandLine readCommandLine(int argc, char** argv, const Refusals& texts)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        bool takesValue = false;
        if (arg == "--help" || arg == "--version") {
            // the first of --help and --version wins, as in GNU programs
            line.action = arg == "--help" ? Action::Help : Action::Version;
            return line;
        }
        if (arg == "--port" && i + 1 < argc) {
            ++i;
            if (line.port == 0)
                line.port = i;
            continue;
        }
        if (arg == "--port")
            line.error = texts.needsPort;
        else if (isQtOption(arg, takesValue))
            i += takesValue ? 1 : 0;
        else if (!arg.empty() && arg[0] == '-')
            line.error = withArgument(texts.unknownOption, arg);
        else if (line.table == 0)
            line.table = i;
        else
            line.error = withArgument(texts.extraArgument, arg);
        if (!line.error.empty()) {
            line.action = Action::Bad;
            return line;
        }
    }
    return line;
}

// The argument at index as the person typed it: on Windows from the command line's own UTF-16
// text, since argv holds it in the ANSI code page, which may lack its letters.
QString argumentAt(int index, int argc, char** argv)
{
#ifdef Q_OS_WIN
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        const QString arg = count == argc ? QString::fromWCharArray(wide[index]) : QString();
        LocalFree(wide);
        if (!arg.isEmpty())
            return arg;
    }
#else
    static_cast<void>(argc);
#endif
    return QString::fromLocal8Bit(argv[index]);
}

#ifdef Q_OS_WIN
// A window program has no console of its own. The text goes to standard output or error when
// they are redirected (a file or a pipe), else to the console the program was started from,
// else into a box.
void print(const std::string& text, bool error)
{
    const HANDLE out = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    const DWORD type = out && out != INVALID_HANDLE_VALUE ? GetFileType(out) : FILE_TYPE_UNKNOWN;
    DWORD done = 0;
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) {
        WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
        return;
    }
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::wstring wide(crlf.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, crlf.data(), static_cast<int>(crlf.size()), wide.data(),
                            static_cast<int>(wide.size()))));
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            // The shell has already shown its prompt: start on a line of our own.
            const std::wstring shown = L"\r\n" + wide;
            WriteConsoleW(console, shown.data(), static_cast<DWORD>(shown.size()), &done, nullptr);
            CloseHandle(console);
            FreeConsole();
            return;
        }
        FreeConsole();
    }
    MessageBoxW(nullptr, wide.c_str(), L"rc-configurator",
                MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}
#else
// Through C's streams: the C++ ones would set up their locales at every start, for a text
// printed only on request.
void print(const std::string& text, bool error)
{
    std::FILE* out = error ? stderr : stdout;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
}
#endif

} // namespace

int main(int argc, char* argv[])
{
    // --help and --version need no display, so they are answered before the application exists.
    const bool english = uiLanguageFor(QLocale().uiLanguages()) == UiLanguage::English;
    const CommandLine line =
        readCommandLine(argc, argv, english ? RefusalsEnglish : RefusalsRussian);
    switch (line.action) {
    case Action::Help:
        print(english ? UsageEnglish : UsageRussian, false);
        return 0;
    case Action::Version: {
        std::string notice = RC_VERSION_NOTICE;
        if (!english) // the copyright line as it is, then the licence in Russian
            notice = notice.substr(0, notice.find('\n') + 1) + VersionNoticeRussian;
        print(std::string(Program) + ' ' + RC_VERSION + " (" + RC_RELEASE_DATE + ")\n" + notice,
              false);
        return 0;
    }
    case Action::Bad:
        print(std::string(Program) + ": " + line.error + '\n' +
                  (english ? RefusalsEnglish : RefusalsRussian).tryHelp + '\n',
              true);
        return 2;
    case Action::Run:
        break;
    }

    // Before the application takes its own options out of argv.
    const QString port = line.port > 0 ? argumentAt(line.port, argc, argv) : QString();
    const QString table = line.table > 0 ? argumentAt(line.table, argc, argv) : QString();
    QApplication app(argc, argv);
    setUpApplication(uiLanguageFor(QLocale().uiLanguages()));
    const std::unique_ptr<TForm1> form = showMainForm(port, listSystemPorts, table);
    return app.exec();
}

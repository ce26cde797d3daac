#include "platform/StdConsole.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#ifdef _WIN32
#include "platform/WindowsApi.h"
#else
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace {

size_t ReadPipe(char* buffer, size_t size) {
    for (;;) {
        ssize_t count = ::read(STDIN_FILENO, buffer, size);
        if (count >= 0) return static_cast<size_t>(count);
        if (errno != EINTR) return 0;  // an unreadable input is treated as ended
    }
}

#ifdef _WIN32
// The console as the program found it, put back when the program ends, however it ends. The key
// mode's saved input mode lives here too, so that the Ctrl+C handler can restore it as well.
UINT savedInputCodePage = 0, savedOutputCodePage = 0;
DWORD savedOutputMode = 0;
bool outputModeSaved = false;
volatile LONG consolePrepared = 0;
HANDLE consoleInput = INVALID_HANDLE_VALUE;
DWORD savedInputMode = 0;
volatile LONG keyModeActive = 0;
// The input mode as found, when QuickEdit was on and the program turned it off.
DWORD inputModeWithQuickEdit = 0;
volatile LONG quickEditTurnedOff = 0;

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

bool StandardInputIsTerminal() { return IsConsole(GetStdHandle(STD_INPUT_HANDLE)); }
bool StandardOutputIsTerminal() { return IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)); }

// May run on the control handler's thread while the main thread is in a key read, and more than once.
void RestoreConsole() {
    if (InterlockedExchange(&keyModeActive, 0) != 0) SetConsoleMode(consoleInput, savedInputMode);
    if (InterlockedExchange(&quickEditTurnedOff, 0) != 0) SetConsoleMode(consoleInput, inputModeWithQuickEdit);
    if (InterlockedExchange(&consolePrepared, 0) == 0) return;
    SetConsoleOutputCP(savedOutputCodePage);
    SetConsoleCP(savedInputCodePage);
    if (outputModeSaved) SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), savedOutputMode);
}

// Ctrl+C, Ctrl+Break, closing the window, logging off: the default handler that runs next ends the
// process without the program's own ending.
BOOL WINAPI OnControlEvent(DWORD) {
    RestoreConsole();
    return FALSE;
}

// An exception no one caught ends the program through abort().
void OnAbort(int) {
    RestoreConsole();
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

// The console's own input as UTF-8. ReadConsoleW gives every character whatever the code page, and
// passes a key on as it comes, where the C library's text mode holds back a "\r" until it has
// seen whether "\n" follows: in key mode, Enter would wait for the next key.
size_t ReadConsoleUtf8(char* buffer, size_t size) {
    wchar_t units[1024];
    // Three bytes of UTF-8 at most for each unit, and a unit more for the second half of a pair.
    const DWORD room = static_cast<DWORD>(std::min(std::size(units) - 1, size / 3 > 1 ? size / 3 - 1 : 1));
    DWORD count = 0;
    if (!ReadConsoleW(consoleInput, units, room, &count, nullptr) || count == 0) return 0;
    DWORD more = 0;
    if (IS_HIGH_SURROGATE(units[count - 1]) && ReadConsoleW(consoleInput, units + count, 1, &more, nullptr))
        count += more;
    // Ctrl+Z at the start of a line is the console's end of input; in a key wait it is a key.
    if (units[0] == 0x1A && keyModeActive == 0) return 0;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, units, static_cast<int>(count), buffer,
                                          static_cast<int>(size), nullptr, nullptr);
    return bytes > 0 ? static_cast<size_t>(bytes) : 0;
}

size_t ReadStandardInput(char* buffer, size_t size) {
    static const bool fromConsole = StandardInputIsTerminal();
    if (fromConsole) return ReadConsoleUtf8(buffer, size);
    return ReadPipe(buffer, size);
}

void LeaveKeyMode() {
    if (InterlockedExchange(&keyModeActive, 0) != 0) SetConsoleMode(consoleInput, savedInputMode);
}

// The console without line input and echo. Ctrl+C stays a signal, as on a terminal.
bool EnterKeyMode() {
    if (!GetConsoleMode(consoleInput, &savedInputMode)) return false;
    InterlockedExchange(&keyModeActive, 1);
    if (SetConsoleMode(consoleInput, savedInputMode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)))
        return true;
    LeaveKeyMode();
    return false;
}

size_t TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
    return static_cast<size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

// With QuickEdit on, a click in the console starts a selection, and the program's next write waits
// until Enter or Esc ends it: a long run would seem to hang. So QuickEdit is off until the program
// ends. The input mode shows QuickEdit only beside ENABLE_EXTENDED_FLAGS, as a new console's mode
// does; without that flag the state is unknown, could not be put back, and is left alone.
void TurnQuickEditOff() {
    constexpr DWORD quickEdit = ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS;
    if (!GetConsoleMode(consoleInput, &inputModeWithQuickEdit) || (inputModeWithQuickEdit & quickEdit) != quickEdit)
        return;
    InterlockedExchange(&quickEditTurnedOff, 1);
    if (!SetConsoleMode(consoleInput, inputModeWithQuickEdit & ~static_cast<DWORD>(ENABLE_QUICK_EDIT_MODE)))
        InterlockedExchange(&quickEditTurnedOff, 0);
}

// The console reads and writes UTF-8 and understands the escape sequences that clear the screen
// and redraw the status line, until the program ends.
void PrepareConsole() {
    consoleInput = GetStdHandle(STD_INPUT_HANDLE);
    savedInputCodePage = GetConsoleCP();
    savedOutputCodePage = GetConsoleOutputCP();
    if (savedInputCodePage == 0 || savedOutputCodePage == 0) return;  // no console at all
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    outputModeSaved = GetConsoleMode(output, &savedOutputMode) != 0;
    SetConsoleCtrlHandler(OnControlEvent, TRUE);
    std::signal(SIGABRT, OnAbort);
    InterlockedExchange(&consolePrepared, 1);
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    if (outputModeSaved) SetConsoleMode(output, savedOutputMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    TurnQuickEditOff();
}
#else
bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }
bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

size_t ReadStandardInput(char* buffer, size_t size) { return ReadPipe(buffer, size); }

// Raw mode for one key read. The saved settings live in static storage so that a signal handler
// can restore the terminal before the signal takes its default effect.
termios savedSettings;
volatile sig_atomic_t rawModeActive = 0;
constexpr int HandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
struct sigaction previousActions[sizeof HandledSignals / sizeof HandledSignals[0]];

termios RawSettings() {
    termios raw = savedSettings;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

void OnSignal(int signal);

void SetAction(int signal, void (*handler)(int), struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    // The handler raises the signal again and must receive it at once, not after returning.
    action.sa_flags = SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, previous);
}

// Restores the terminal and lets the signal take its default effect. Only a stop signal returns
// here, once the process is continued: then the key read goes on in raw mode.
void OnSignal(int signal) {
    int savedErrno = errno;
    if (rawModeActive) tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    SetAction(signal, SIG_DFL, nullptr);
    raise(signal);
    if (rawModeActive) {
        termios raw = RawSettings();
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    SetAction(signal, OnSignal, nullptr);
    errno = savedErrno;
}

void LeaveKeyMode() {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    rawModeActive = 0;
    for (size_t i = 0; i < std::size(HandledSignals); ++i) sigaction(HandledSignals[i], &previousActions[i], nullptr);
}

bool EnterKeyMode() {
    if (tcgetattr(STDIN_FILENO, &savedSettings) != 0) return false;
    for (size_t i = 0; i < std::size(HandledSignals); ++i) SetAction(HandledSignals[i], OnSignal, &previousActions[i]);
    termios raw = RawSettings();
    rawModeActive = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) return true;
    LeaveKeyMode();
    return false;
}

size_t TerminalColumns() {
    winsize size{};
    return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? static_cast<size_t>(size.ws_col) : size_t{0};
}

void PrepareConsole() {
    // A reader that went away must not end the program with a signal (the exit status is always 0).
    std::signal(SIGPIPE, SIG_IGN);
}

// Nothing but a key read changes the terminal, and that puts it back itself.
void RestoreConsole() {}
#endif

// Raw mode for one key read, left on every way out of the read.
class RawModeScope {
public:
    RawModeScope() : active_(EnterKeyMode()) {}
    ~RawModeScope() {
        if (active_) LeaveKeyMode();
    }
    RawModeScope(const RawModeScope&) = delete;
    RawModeScope& operator=(const RawModeScope&) = delete;

private:
    bool active_;
};

// The status line goes straight to the terminal, past the stream's line buffering.
TerminalProgressLine::Terminal StandardOutputTerminal() {
    return {[](std::string_view bytes) {
                std::fwrite(bytes.data(), 1, bytes.size(), stdout);
                std::fflush(stdout);
            },
            TerminalColumns,
            [] { return TerminalProgressLine::Clock::now(); }};
}

bool IsControlKey(std::string_view key) {
    unsigned char first = static_cast<unsigned char>(key[0]);
    return key.size() == 1 && (first < 0x20 || first == 0x7F);
}

}  // namespace

StdConsole::StdConsole()
    : input_(ReadStandardInput),
      inputIsTerminal_(StandardInputIsTerminal()),
      outputIsTerminal_(StandardOutputIsTerminal()) {
    PrepareConsole();
    if (outputIsTerminal_) terminalProgress_ = std::make_unique<TerminalProgressLine>(StandardOutputTerminal());
}

StdConsole::~StdConsole() { RestoreConsole(); }

void StdConsole::Clear() {
    if (!outputIsTerminal_) return;
    // Cursor home and erase the display; erasing the scrollback too ("\x1b[3J") would lose the
    // readers' warnings for good.
    Write("\x1b[H\x1b[2J");
    terminalProgress_->SetCursorAtLineStart(true);
}

void StdConsole::Write(std::string_view text) {
    // An empty view may carry a null pointer, which fwrite must not be given.
    if (text.empty()) return;
    if (terminalProgress_) terminalProgress_->Erase();
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (terminalProgress_) terminalProgress_->SetCursorAtLineStart(text.back() == '\n');
}

std::optional<std::string> StdConsole::ReadLine() {
    if (terminalProgress_) terminalProgress_->End();
    std::fflush(stdout);
    std::optional<std::string> line = input_.ReadLine();
    // A terminal echoes the line and its Enter.
    if (terminalProgress_ && inputIsTerminal_ && line) terminalProgress_->SetCursorAtLineStart(true);
    return line;
}

std::optional<std::string> StdConsole::ReadTerminalKey() {
    RawModeScope raw;
    std::optional<std::string> key = input_.ReadCodePoint();
    // The other bytes of a key that sends a sequence (arrows, function keys) belong to the same press.
    input_.DiscardBuffered();
    return key;
}

void StdConsole::WaitForKey() {
    if (terminalProgress_) terminalProgress_->End();
    std::fflush(stdout);
    std::optional<std::string> key = inputIsTerminal_ ? ReadTerminalKey() : input_.ReadCodePoint();
    if (!key) EndProgram();
    std::string_view echo = ConsoleInput::EchoOf(*key);
    if (inputIsTerminal_ && echo != "\n" && IsControlKey(echo)) return;
    Write(echo);
    std::fflush(stdout);
}

void StdConsole::EndProgram() {
    if (terminalProgress_) terminalProgress_->End();
    std::fflush(stdout);
    std::exit(0);
}

ProgressLine& StdConsole::Progress() { return terminalProgress_ ? *terminalProgress_ : Console::Progress(); }

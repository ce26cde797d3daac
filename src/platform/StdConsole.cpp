#include "platform/StdConsole.h"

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

size_t ReadStandardInput(char* buffer, size_t size) {
    for (;;) {
        ssize_t count = ::read(STDIN_FILENO, buffer, size);
        if (count >= 0) return static_cast<size_t>(count);
        if (errno != EINTR) return 0;  // an unreadable input is treated as ended
    }
}

#ifdef _WIN32
// Key mode for one key read: the console without line input and echo. The saved mode lives in
// static storage so that the Ctrl+C handler can restore it before the program is ended.
HANDLE consoleInput = INVALID_HANDLE_VALUE;
DWORD savedMode = 0;
volatile LONG rawModeActive = 0;

BOOL WINAPI OnControlEvent(DWORD) {
    if (InterlockedExchange(&rawModeActive, 0) != 0) SetConsoleMode(consoleInput, savedMode);
    return FALSE;  // the default handler ends the program
}

void LeaveKeyMode() {
    if (InterlockedExchange(&rawModeActive, 0) != 0) SetConsoleMode(consoleInput, savedMode);
    SetConsoleCtrlHandler(OnControlEvent, FALSE);
}

bool EnterKeyMode() {
    consoleInput = GetStdHandle(STD_INPUT_HANDLE);
    if (!GetConsoleMode(consoleInput, &savedMode)) return false;
    SetConsoleCtrlHandler(OnControlEvent, TRUE);
    InterlockedExchange(&rawModeActive, 1);
    if (SetConsoleMode(consoleInput, savedMode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT))) return true;
    LeaveKeyMode();
    return false;
}

size_t TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
    return static_cast<size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

// The console reads and writes UTF-8 and understands the escape sequences that clear the screen
// and redraw the status line.
void PrepareConsole() {
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(output, &mode)) SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}
#else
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
      inputIsTerminal_(isatty(STDIN_FILENO) == 1),
      outputIsTerminal_(isatty(STDOUT_FILENO) == 1) {
    PrepareConsole();
    if (outputIsTerminal_) terminalProgress_ = std::make_unique<TerminalProgressLine>(StandardOutputTerminal());
}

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

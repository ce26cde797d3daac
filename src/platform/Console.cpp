/*
 * Picks the console on each call: the calling thread's own, else the installed one, else a
 * standard console created on first use.
 */
#include "platform/Console.h"

#include "platform/StdConsole.h"

namespace {
Console* installed = nullptr;
thread_local Console* installedForThread = nullptr;
}  // namespace

Console& Console::Current() {
    if (installedForThread != nullptr) return *installedForThread;
    if (installed != nullptr) return *installed;
    static StdConsole standard;
    return standard;
}

void Console::SetCurrent(Console* console) { installed = console; }

void Console::SetCurrentForThread(Console* console) { installedForThread = console; }

// One shared, inert line for consoles that do not override this.
ProgressLine& Console::Progress() {
    static ProgressLine none;
    return none;
}

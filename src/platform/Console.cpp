#include "platform/Console.h"

#include "platform/StdConsole.h"

namespace {
Console* installed = nullptr;
}  // namespace

Console& Console::Current() {
    if (installed != nullptr) return *installed;
    static StdConsole standard;
    return standard;
}

void Console::SetCurrent(Console* console) { installed = console; }

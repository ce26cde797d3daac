#pragma once
// Installs a scripted console without input for the duration of a test; Output() is what the code
// under test wrote.
#include "platform/BufferedConsole.h"

class CapturingConsole : public BufferedConsole {
public:
    CapturingConsole() : BufferedConsole("") { Console::SetCurrent(this); }
    ~CapturingConsole() override { Console::SetCurrent(nullptr); }
};

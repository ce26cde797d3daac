#pragma once
// Installs a scripted console without input for the duration of a test; Output() is what the code
// under test wrote.
#include "platform/ScriptedConsole.h"

class CapturingConsole : public ScriptedConsole {
public:
    CapturingConsole() : ScriptedConsole("") { Console::SetCurrent(this); }
    ~CapturingConsole() override { Console::SetCurrent(nullptr); }
};

#pragma once
// Makes a named culture current for one test and restores the previous one afterwards.
#include <string>

#include "platform/Culture.h"

class CultureScope {
public:
    explicit CultureScope(const std::string& name) : previous_(Culture::Current().Name()) { Culture::SetCurrent(name); }
    ~CultureScope() { Culture::SetCurrent(previous_); }
    CultureScope(const CultureScope&) = delete;
    CultureScope& operator=(const CultureScope&) = delete;

private:
    std::string previous_;
};

#pragma once
// Sets the locale variables a culture is named by, for a death test's child process: LC_ALL and
// LANG as given (empty: unset), LC_MESSAGES and LANGUAGE unset.
#include <cstdlib>
#include <list>
#include <string>

inline void SetLocaleVariables(const std::string& lcAll, const std::string& lang) {
    // putenv keeps the texts it is given, so they stay in static storage. An empty variable counts
    // as unset.
    static std::list<std::string> settings;
    for (const std::string& setting :
         {"LC_ALL=" + lcAll, std::string("LC_MESSAGES="), "LANG=" + lang, std::string("LANGUAGE=")})
        putenv(settings.emplace_back(setting).data());
}

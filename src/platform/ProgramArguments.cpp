/*
 * Gives the arguments after the program's name as UTF-8. On Windows they are converted from the
 * wide command line; elsewhere they are copied from argv unchanged.
 */
#include "platform/ProgramArguments.h"

#ifdef _WIN32
#include <memory>

#include "platform/WindowsApi.h"
#include <shellapi.h>
#endif

#ifdef _WIN32
namespace {

std::string Utf8FromWide(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The length counts the terminating null, so 1 means an empty text and 0 a failed conversion;
    // both give an empty string.
    if (length <= 1) return {};
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    utf8.pop_back();  // the terminating null
    return utf8;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    std::vector<std::string> arguments;
    if (!wide) {
        // Only when memory runs out: the ANSI arguments are better than none.
        for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
        return arguments;
    }
    // Element 0 is the program's name. LocalFree releases the array when `wide` goes out of scope.
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide.get()[i]));
    return arguments;
}
#else
std::vector<std::string> ProgramArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}
#endif

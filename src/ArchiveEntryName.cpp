#include "ArchiveEntryName.h"

#include <array>
#include <string_view>

#include "platform/Error.h"
#include "platform/Text.h"

namespace ArchiveEntryName {

namespace {

bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 0x20;
}

// The entry's name as printed: a control character as "\x" and two hexadecimal digits.
std::string Printable(const std::string& entryName) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string printable;
    for (char c : entryName) {
        if (!IsControl(c)) {
            printable += c;
            continue;
        }
        const auto code = static_cast<unsigned char>(c);
        printable += {'\\', 'x', Hex[code >> 4], Hex[code & 0xF]};
    }
    return printable;
}

std::string Refusal(const std::string& entryName, const std::string& reason) {
    return "The entry \"" + Printable(entryName) + "\" was not extracted: " + reason;
}

// The part of a file name Windows compares with its devices' names: the name before its first
// dot, without the spaces Windows drops at its end.
std::string_view DeviceBase(std::string_view fileName) {
    std::string_view base = fileName.substr(0, fileName.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    return base;
}

// Whether Windows opens a device for this base, whatever the extension: the names of Microsoft's
// "Naming Files, Paths, and Namespaces", case-blind, and CreateFile's consoles CONIN$ and CONOUT$.
// COM and LPT take the superscript digits of Latin-1 too.
bool IsReservedDevice(std::string_view base) {
    static constexpr std::array<std::string_view, 6> Devices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    static constexpr std::array<std::string_view, 2> Ports = {"COM", "LPT"};
    static constexpr std::array<std::string_view, 13> PortNumbers = {
        "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "\u00B9", "\u00B2", "\u00B3"};
    for (std::string_view device : Devices) {
        if (Text::EqualsAsciiCaseBlind(base, device)) return true;
    }
    for (std::string_view port : Ports) {
        if (!Text::EqualsAsciiCaseBlind(base.substr(0, port.size()), port)) continue;
        for (std::string_view number : PortNumbers) {
            if (base.substr(port.size()) == number) return true;
        }
    }
    return false;
}

}  // namespace

std::string FileName(const std::string& entryName) {
    const size_t separator = entryName.find_last_of("/\\");
    return separator == std::string::npos ? entryName : entryName.substr(separator + 1);
}

void Check(const std::string& entryName) {
    for (char c : entryName) {
        if (IsControl(c)) throw InvalidDataException(Refusal(entryName, "its name holds a control character."));
    }
    const std::string name = FileName(entryName);
    if (name.find(':') != std::string::npos) {
        throw InvalidDataException(Refusal(
            entryName, "its name holds a colon, which Windows reads as a drive or as a stream of another file."));
    }
    const std::string_view base = DeviceBase(name);
    if (IsReservedDevice(base)) {
        throw InvalidDataException(
            Refusal(entryName, "Windows keeps the name \"" + std::string(base) + "\" for a device, not a file."));
    }
}

}  // namespace ArchiveEntryName

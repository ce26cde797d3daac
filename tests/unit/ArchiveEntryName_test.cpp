#include "ArchiveEntryName.h"

#include <gtest/gtest.h>

#include "platform/Error.h"

namespace {

// "" when the entry's name passes, else the reason given after the entry's name.
std::string Refusal(const std::string& entryName) {
    try {
        ArchiveEntryName::Check(entryName);
        return "";
    } catch (const InvalidDataException& error) {
        const std::string message = error.what();
        const std::string marker = "\" was not extracted: ";
        const size_t at = message.find(marker);
        return at == std::string::npos ? "unexpected: " + message : message.substr(at + marker.size());
    }
}

}  // namespace

TEST(ArchiveEntryNameTest, TheFileNameIsTheLastPartOfTheEntrysName) {
    EXPECT_EQ(ArchiveEntryName::FileName("111_a.xlsx"), "111_a.xlsx");
    EXPECT_EQ(ArchiveEntryName::FileName("2024/06/111_a.xlsx"), "111_a.xlsx");
    EXPECT_EQ(ArchiveEntryName::FileName("..\\..\\111_a.xlsx"), "111_a.xlsx");
    EXPECT_EQ(ArchiveEntryName::FileName("C:\\Users/x\\111_a.xlsx"), "111_a.xlsx");
}

TEST(ArchiveEntryNameTest, RefusesNamesWindowsReadsAsDrivesStreamsOrDevices) {
    const std::string colon = "its name holds a colon, which Windows reads as a drive or as a stream of another file.";
    const std::string control = "its name holds a control character.";
    const auto device = [](const std::string& name) {
        return "Windows keeps the name \"" + name + "\" for a device, not a file.";
    };
    const std::pair<std::string, std::string> cases[] = {
        {"111_SP_ORDER_PAYMENT_2024-06.xlsx", ""},
        {"2024/111 (1).xlsx", ""},
        // A colon: a drive's current folder, or a stream inside another file.
        {"D:111_a.xlsx", colon},
        {"a.csv:111_a.xlsx", colon},
        {"x/111_a.xlsx:stream.xlsx", colon},
        // Dropped with the folders, so harmless: an archive made with absolute paths still unpacks.
        {"C:/Statements/111_a.xlsx", ""},
        // Control characters anywhere: no file has them, and the name is printed.
        {"111_\x1b[2J.xlsx", control},
        {"111_\t.xlsx", control},
        {"dir\n/111_a.xlsx", control},
        {"\x1f.xlsx", control},
        {"111_\x7f.xlsx", ""},
        // Devices: any extension, any case, spaces before the first dot, in a folder or not.
        {"NUL.xlsx", device("NUL")},
        {"con.tar.xlsx", device("con")},
        {"2024/Aux .xlsx", device("Aux")},
        {"prn..xlsx", device("prn")},
        {"CONIN$.xlsx", device("CONIN$")},
        {"conout$.xlsx", device("conout$")},
        {"COM0.xlsx", device("COM0")},
        {"com9.xlsx", device("com9")},
        {"LPT1.xlsx", device("LPT1")},
        {"LPT\u00B9.xlsx", device("LPT\u00B9")},
        {"COM\u00B2.xlsx", device("COM\u00B2")},
        {"com\u00B3.xlsx", device("com\u00B3")},
        // Not devices: more than the name, other digits, a device name in a folder only.
        {"COM10.xlsx", ""},
        {"LPT\u2074.xlsx", ""},
        {"COM.xlsx", ""},
        {"console.xlsx", ""},
        {"NULL.xlsx", ""},
        {"111_NUL.xlsx", ""},
        {"NUL/111_a.xlsx", ""},
        {"CONIN.xlsx", ""},
    };
    for (const auto& [name, refusal] : cases) EXPECT_EQ(Refusal(name), refusal) << name;
}

TEST(ArchiveEntryNameTest, TheRefusalNamesTheEntryWithItsControlCharactersVisible) {
    try {
        ArchiveEntryName::Check("a\x1b]0;x\x07/111_\x01.xlsx");
        FAIL() << "not refused";
    } catch (const InvalidDataException& error) {
        EXPECT_STREQ(error.what(),
                     "The entry \"a\\x1B]0;x\\x07/111_\\x01.xlsx\" was not extracted: its name holds a control character.");
    }
}

// The start-up check of the input folders and the unpacking of payment archives (part of Program).
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "ArchiveEntryBounds.h"
#include "ArchiveEntryName.h"
#include "Program.h"
#include "platform/Console.h"
#include "platform/Disk.h"
#include "platform/Error.h"
#include "platform/FileInUse.h"
#include "platform/FileSystem.h"
#include "platform/Regex.h"
#include "platform/Text.h"
#include "platform/ZipArchive.h"
#include "services/domain/WorkspaceFolders.h"

namespace {

// Seller numbers in order of first occurrence, each once.
class SellerNumbers {
public:
    void Add(std::string number) {
        if (seen_.insert(number).second) ordered_.push_back(std::move(number));
    }
    bool Contains(const std::string& number) const { return seen_.count(number) != 0; }
    const std::vector<std::string>& InOrder() const { return ordered_; }

private:
    std::vector<std::string> ordered_;
    std::unordered_set<std::string> seen_;
};

// The first capture group of `pattern` in each file name without its extension.
SellerNumbers CollectSellerNumbers(const std::vector<FileSystem::FileEntry>& files, std::string_view extension,
                                   const Regex& pattern) {
    SellerNumbers numbers;
    for (const FileSystem::FileEntry& file : files) {
        std::string_view stem(file.Name);
        stem.remove_suffix(extension.size());
        if (auto match = pattern.FirstMatch(stem)) numbers.Add((*match)[1]);
    }
    return numbers;
}

// Logs an unexpected error of the check and gives the one the user sees in its place.
Error ExtractIdFailure(const std::exception& error, const WorkspaceFolders& folders) {
    Program::LogException(error, "ExtractId", folders);
    return Error("Failed to extract ID from input files.", std::current_exception());
}

// Whether an entry lies in the "__MACOSX" folder, where the Mac's Finder puts the AppleDouble
// twin ("._<name>") of each file it zips.
bool IsMacMetadata(std::string_view entryName) {
    return entryName.starts_with("__MACOSX/") || entryName.find("/__MACOSX/") != std::string_view::npos;
}

// Whether an archive that failed to unpack or to be deleted is no longer there: another copy of the
// program, started at the same time, unpacked and deleted it first, which is no error.
bool IsGone(Disk& disk, const std::filesystem::path& archive) {
    try {
        return !disk.Stat(archive);
    } catch (const std::exception&) {
        return false;
    }
}

// Calls `visit(index, name, target)` for each entry of `archive` that is unpacked: a workbook, by
// its bare name directly in `folder`.
template <typename Visit>
void ForEachWorkbook(const ZipArchive& archive, const std::filesystem::path& folder, Visit&& visit) {
    const std::vector<ZipArchive::Entry>& entries = archive.Entries();
    for (size_t index = 0; index < entries.size(); ++index) {
        const ZipArchive::Entry& entry = entries[index];
        if (entry.Name.ends_with('/') || !Text::EndsWithAsciiCaseBlind(entry.Name, ".xlsx")) continue;
        // Never a path from the archive: only the bare name, directly in the folder. (A name ending
        // in ".xlsx" is never empty, "." or "..".)
        std::string name = ArchiveEntryName::FileName(entry.Name);
        // What the Mac's Finder adds to every archive it makes is not the seller's.
        if (IsMacMetadata(entry.Name) || FileSystem::IsHiddenName(name)) continue;
        // Refused before anything is written or announced, as are the bounds below.
        ArchiveEntryName::Check(entry.Name);
        visit(index, name, folder / FileSystem::PathFromUtf8(name));
    }
}

// Writes the workbooks of one archive into `folder`. Raises on the first failure. Nothing is
// written when the archive, which is deleted after, or a workbook it replaces is open in another
// program.
void ExtractWorkbooks(Disk& disk, const std::filesystem::path& archivePath, const std::filesystem::path& folder) {
    Console& console = Console::Current();
    FileInUse::Require(disk, archivePath);  // before this program opens it too
    ZipArchive archive(archivePath);
    const std::vector<ZipArchive::Entry>& entries = archive.Entries();
    ForEachWorkbook(archive, folder, [&](size_t index, const std::string&, const std::filesystem::path& target) {
        const std::optional<Disk::Status> existing = disk.Stat(target);
        if (existing && existing->Size != entries[index].UncompressedSize) FileInUse::Require(disk, target);
    });
    ForEachWorkbook(archive, folder, [&](size_t index, const std::string& name, const std::filesystem::path& target) {
        const ZipArchive::Entry& entry = entries[index];
        const std::optional<Disk::Status> existing = disk.Stat(target);
        if (existing && !existing->IsRegularFile) throw IOException("'" + target.string() + "' is not a file");
        if (existing && existing->Size == entry.UncompressedSize) {
            console.WriteLine("Skipping existing file: " + name);
            return;
        }
        // Refused before anything is written or announced.
        ArchiveEntryBounds::Check(entry, disk.FreeSpace(folder));
        if (existing) {
            // The extraction replaces the old file by rename, so a failed extraction keeps it.
            console.WriteLine("Deleting old file: " + name);
        }
        archive.ExtractTo(index, target, disk);
        console.WriteLine("Extracted: " + name);
    });
}

}  // namespace

std::optional<std::string> Program::ValidateInputFiles(Disk& disk, const WorkspaceFolders& folders) {
    Console& console = Console::Current();
    try {
        std::string seller = ExtractInputFiles(disk, true, folders);
        console.WriteLine("Input files validated successfully.");
        return seller;
    } catch (const std::exception& error) {
        LogException(error, "ValidateInputFiles", folders);
        console.WriteLine(std::string("Error validating input files: ") + error.what());
        return std::nullopt;
    }
}

std::string Program::ExtractInputFiles(Disk& disk, bool extractZips, const WorkspaceFolders& folders) {
    static const Regex PaymentsNumber(R"(^(\d+)_)");
    static const Regex OrdersNumber(R"(_(\d+)(?:\s*\([^)]*\))*$)");
    Console& console = Console::Current();
    std::vector<FileSystem::FileEntry> orderFiles;
    std::vector<FileSystem::FileEntry> paymentFiles;
    std::filesystem::path paymentsFolder;
    try {
        const std::filesystem::path& ordersFolder = folders.OrderFiles;
        paymentsFolder = folders.PaymentFiles;
        for (const std::filesystem::path& folder : {ordersFolder, paymentsFolder}) {
            if (disk.CreateDirectories(folder)) console.WriteLine("Created directory: " + folder.string());
        }
        orderFiles = disk.ListFiles(ordersFolder, ".csv");
    } catch (const std::exception& error) {
        throw ExtractIdFailure(error, folders);
    }
    if (orderFiles.empty()) throw InvalidOperationException("No order files found in Input/Order Files directory.");

    try {
        if (extractZips) ExtractZipFiles(disk, paymentsFolder.string());
        paymentFiles = disk.ListFiles(paymentsFolder, ".xlsx");
    } catch (const std::exception& error) {
        throw ExtractIdFailure(error, folders);
    }
    if (paymentFiles.empty()) throw InvalidOperationException("No payment files found in Input/Payment Files directory.");

    SellerNumbers paymentNumbers = CollectSellerNumbers(paymentFiles, ".xlsx", PaymentsNumber);
    SellerNumbers orderNumbers = CollectSellerNumbers(orderFiles, ".csv", OrdersNumber);
    for (const std::string& number : paymentNumbers.InOrder()) {
        if (orderNumbers.Contains(number)) return number;
    }
    throw InvalidOperationException("No match found between order and payment files.");
}

void Program::ExtractZipFiles(Disk& disk, const std::string& paymentsFolderText) {
    Console& console = Console::Current();
    const std::filesystem::path paymentsFolder = FileSystem::PathFromUtf8(paymentsFolderText);
    if (!FileSystem::DirectoryExists(paymentsFolder)) return;
    for (const FileSystem::FileEntry& archive : disk.ListFiles(paymentsFolder, ".zip")) {
        console.WriteLine("Found ZIP file: " + archive.Name);
        try {
            ExtractWorkbooks(disk, archive.Path, paymentsFolder);
        } catch (const std::exception& error) {
            // Kept: some of its workbooks may not be in the folder yet.
            if (!IsGone(disk, archive.Path)) console.WriteLine("Error extracting " + archive.Name + ": " + error.what());
            continue;
        }
        try {
            disk.DeleteFile(archive.Path);
            console.WriteLine("Deleted ZIP file: " + archive.Name);
        } catch (const std::exception& error) {
            if (!IsGone(disk, archive.Path)) console.WriteLine("Error deleting ZIP file " + archive.Name + ": " + error.what());
        }
    }
}

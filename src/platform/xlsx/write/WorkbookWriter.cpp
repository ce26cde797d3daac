/*
 * Owns one workbook's sheets, its shared styles and its pivot caches, and checks names as sheets
 * are added. Saving first completes every sheet and validates every pivot table. It then writes
 * the package through WritePackage into a file that WriteAtomically or WriteNewFile puts in place.
 */
#include "platform/xlsx/write/WorkbookWriter.h"

#include "platform/Error.h"
#include "platform/xlsx/write/CaseBlindText.h"
#include "platform/xlsx/write/Packager.h"
#include "platform/xlsx/write/Styles.h"
#include "platform/xlsx/write/ZipWriter.h"

namespace Xlsx {
namespace {

constexpr size_t MaxSheetNameLength = 31;

void RequireValidSheetName(const std::string& name) {
    size_t length = 0;
    // Counts UTF-16 units. Each byte that is not a continuation byte counts 1, and a four-byte
    // lead counts 2, so "é" (two bytes) counts 1 and a four-byte emoji counts 2.
    for (unsigned char c : name) length += (c & 0xC0) != 0x80 ? (c >= 0xF0 ? 2 : 1) : 0;
    std::string problem;
    // The checks run in this order, and only the first problem found is reported.
    if (name.empty()) problem = "it is empty";
    else if (length > MaxSheetNameLength) problem = "it is longer than 31 characters";
    else if (name.find_first_of(":\\/?*[]") != std::string::npos) problem = "it holds one of : \\ / ? * [ ]";
    else if (name.front() == '\'' || name.back() == '\'') problem = "it begins or ends with an apostrophe";
    if (!problem.empty()) throw ArgumentException("'" + name + "' cannot name a worksheet: " + problem + ".");
}

}  // namespace

WorkbookWriter::WorkbookWriter(std::filesystem::path path, Disk& disk)
    : path_(std::move(path)), disk_(disk), styles_(std::make_unique<Styles>()) {}

// ownDisk_ is declared before disk_, so it already exists when disk_ is bound to it.
WorkbookWriter::WorkbookWriter(std::filesystem::path path)
    : path_(std::move(path)), ownDisk_(std::make_unique<RealDisk>()), disk_(*ownDisk_),
      styles_(std::make_unique<Styles>()) {}

// The sheets go first: a sheet may still be passing cells to a cache.
WorkbookWriter::~WorkbookWriter() { sheets_.clear(); }

WorksheetWriter& WorkbookWriter::AddWorksheet(const std::string& name) {
    RequireValidSheetName(name);
    for (const auto& sheet : sheets_) {
        if (CaseBlindText::Equal(sheet->Name(), name)) {
            throw ArgumentException("The workbook already has a worksheet named '" + sheet->Name() + "'.");
        }
    }
    // Only the first sheet creates the folder, because its scratch file is made beside the target.
    if (sheets_.empty() && !path_.parent_path().empty()) disk_.CreateDirectories(path_.parent_path());
    sheets_.push_back(std::make_unique<WorksheetWriter>(name, *styles_, disk_, path_));
    return *sheets_.back();
}

PivotCache& WorkbookWriter::AddPivotCache(WorksheetWriter& source) {
    for (const auto& cache : caches_) {
        // There is one cache per source sheet: asking again for the same sheet returns the
        // existing cache.
        if (cache->SourceSheet() == source.Name()) return *cache;
    }
    // Cache ids count from 1, in the order the caches are added.
    auto cache = std::make_unique<PivotCache>(static_cast<uint32_t>(caches_.size() + 1), source.Name());
    source.AttachPivotCache(*cache);
    caches_.push_back(std::move(cache));
    return *caches_.back();
}

void WorkbookWriter::FinishSheets() {
    // Finishing twice is harmless, because WorksheetWriter::Finish returns early once it is done.
    for (const auto& sheet : sheets_) sheet->Finish();
}

void WorkbookWriter::PrepareSave() {
    if (sheets_.empty()) throw InvalidOperationException("A workbook needs at least one worksheet to be saved.");
    FinishSheets();
    for (const auto& sheet : sheets_) {
        for (const auto& table : sheet->PivotTables()) table->Validate();
    }
}

void WorkbookWriter::WriteTo(Disk::File& file) {
    ZipWriter zip(disk_, file);
    WritePackage(zip, sheets_, *styles_, created_);
}

void WorkbookWriter::Save(const std::function<void()>& beforeReplace) {
    PrepareSave();
    WriteAtomically(disk_, path_, [&](Disk::File& file) { WriteTo(file); }, beforeReplace);
}

std::filesystem::path WorkbookWriter::SaveAsNew() {
    PrepareSave();
    return WriteNewFile(disk_, path_, [&](Disk::File& file) { WriteTo(file); });
}

}  // namespace Xlsx

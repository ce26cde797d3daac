/*
 * Opens a ZIP archive read-only through libzip and reads its central directory once into an entry
 * list and a name-to-index map. Open gives out readers that stream one entry's content. zip_open's
 * error codes become IOException for a missing or unreadable file and InvalidDataException for
 * anything else. Each reader holds an entry to its declared uncompressed size, and ExtractTo
 * copies a reader's output in 64 KiB chunks through WriteAtomically. The libzip handle lives in
 * Impl and is discarded by the destructor.
 */
#include "platform/ZipArchive.h"

#include <zip.h>

#include <unordered_map>

#include "platform/Error.h"
#include "platform/Disk.h"
#include "platform/PathCalls.h"

namespace {

// Only the last component of the path goes into messages.
std::string DisplayName(const std::filesystem::path& path) {
    return path.filename().string();
}

// libzip's own description of an error code ("Not a zip archive", "CRC error", ...).
std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text is copied into a std::string before zip_error_fini releases the error's buffer.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

}  // namespace

// Entries and IndexByName are filled together in the constructor, so every value in the map is a
// valid index into Entries.
struct ZipArchive::Impl {
    std::filesystem::path Path;
    zip_t* Archive = nullptr;
    std::vector<Entry> Entries;
    std::unordered_map<std::string, size_t> IndexByName;

    std::string FileName() const { return DisplayName(Path); }
};

ZipArchive::ZipArchive(const std::filesystem::path& path) : impl_(std::make_unique<Impl>()) {
    impl_->Path = path;
    int code = 0;
    // libzip takes the name in UTF-8 on every system (path::string() gives UTF-8 on Windows) and
    // hands it to CreateFileW there.
    impl_->Archive = zip_open(PathCalls::SystemPath(path).string().c_str(), ZIP_RDONLY, &code);
    // On failure zip_open returns null and leaves its reason in `code`; ZIP_ER_NOENT is reported
    // as a missing file, open, read and memory failures as an unreadable file, ZIP_ER_NOZIP as not
    // an archive, and every other code as damage.
    if (impl_->Archive == nullptr) {
        const std::string name = impl_->FileName();
        switch (code) {
        case ZIP_ER_NOENT:
            throw IOException("The file \"" + name + "\" does not exist.");
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
        case ZIP_ER_MEMORY:
            throw IOException("The file \"" + name + "\" cannot be read: " + ZipErrorText(code) + ".");
        case ZIP_ER_NOZIP:
            throw InvalidDataException("The file \"" + name + "\" is not a ZIP archive.");
        default:
            throw InvalidDataException("The file \"" + name + "\" is a damaged ZIP archive: " +
                                       ZipErrorText(code) + ".");
        }
    }
    // zip_get_num_entries gives -1 on failure; the reserve and the loop then treat that as no
    // entries.
    const zip_int64_t count = zip_get_num_entries(impl_->Archive, 0);
    impl_->Entries.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // An entry whose record lacks a name or either size is refused, so no Entry ever holds an
        // unknown value. ZIP_FL_ENC_GUESS has libzip guess the name's encoding and hand it back as
        // UTF-8.
        if (zip_stat_index(impl_->Archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
            (stat.valid & ZIP_STAT_COMP_SIZE) == 0) {
            // A throwing constructor never reaches the destructor, so the open handle has to be
            // discarded here.
            zip_discard(impl_->Archive);
            throw InvalidDataException("The file \"" + impl_->FileName() +
                                       "\" is a damaged ZIP archive: an entry of its directory cannot be read.");
        }
        impl_->Entries.push_back(Entry{stat.name, stat.size, stat.comp_size});
        // emplace keeps the first index when two entries share a name, so Find returns the
        // earliest such entry.
        impl_->IndexByName.emplace(stat.name, impl_->Entries.size() - 1);
    }
}

ZipArchive::~ZipArchive() {
    if (impl_ && impl_->Archive != nullptr) zip_discard(impl_->Archive);
}

const std::vector<ZipArchive::Entry>& ZipArchive::Entries() const {
    return impl_->Entries;
}

// The lookup is by exact, case-sensitive name.
std::optional<size_t> ZipArchive::Find(const std::string& name) const {
    const auto found = impl_->IndexByName.find(name);
    if (found == impl_->IndexByName.end()) return std::nullopt;
    return found->second;
}

namespace {

// Reads one entry through libzip, which inflates it and checks its CRC-32 when the end is reached.
// The entry may not yield more bytes than its directory record declares, so a forged size cannot
// make a caller read without bound.
class LibzipEntryReader : public ZipArchive::EntryReader {
public:
    LibzipEntryReader(zip_t* archive, size_t index, std::string archiveName, std::string entryName,
                      uint64_t declaredSize)
        : archiveName_(std::move(archiveName)), entryName_(std::move(entryName)), remaining_(declaredSize) {
        file_ = zip_fopen_index(archive, index, 0);
        // The message comes from the archive's error state, which zip_fopen_index set.
        if (file_ == nullptr) throw Damaged(zip_error_strerror(zip_get_error(archive)));
    }
    // file_ is never null here, because the constructor throws when the open fails.
    ~LibzipEntryReader() override { zip_fclose(file_); }

    // Example: with 10 bytes declared and a 64 KiB buffer, 11 bytes are asked for. If 11 arrive,
    // the content is too long. If 10 arrive, remaining_ drops to 0, and the next call asks for 1
    // byte and returns 0, ending the entry. A 0 while bytes are still owed means the content is
    // too short.
    size_t Read(char* buffer, size_t size) override {
        // Ask for one byte beyond the declared end, so that surplus content is noticed.
        const uint64_t wanted = std::min<uint64_t>(size, remaining_ + 1);
        const zip_int64_t got = zip_fread(file_, buffer, wanted);
        if (got < 0) throw Damaged(zip_error_strerror(zip_file_get_error(file_)));
        if (static_cast<uint64_t>(got) > remaining_) throw Damaged("its content is longer than declared");
        // A stored entry whose data is shorter than its declared length ends early with a matching CRC.
        if (got == 0 && size > 0 && remaining_ > 0) throw Damaged("its content is shorter than declared");
        remaining_ -= static_cast<uint64_t>(got);
        return static_cast<size_t>(got);
    }

private:
    InvalidDataException Damaged(const std::string& reason) const {
        return InvalidDataException("The file \"" + archiveName_ + "\" is damaged: the entry \"" + entryName_ +
                                    "\" cannot be read (" + reason + ").");
    }

    std::string archiveName_;
    std::string entryName_;
    uint64_t remaining_;
    zip_file_t* file_ = nullptr;
};

}  // namespace

std::unique_ptr<ZipArchive::EntryReader> ZipArchive::Open(size_t index) const {
    // at() raises std::out_of_range for an index past the entries.
    const Entry& entry = impl_->Entries.at(index);
    return std::make_unique<LibzipEntryReader>(impl_->Archive, index, impl_->FileName(), entry.Name,
                                               entry.UncompressedSize);
}

void ZipArchive::ExtractTo(size_t index, const std::filesystem::path& target) const {
    RealDisk disk;
    ExtractTo(index, target, disk);
}

// The reader is opened before WriteAtomically is called, so an entry that cannot be opened fails
// before the file writing starts.
void ZipArchive::ExtractTo(size_t index, const std::filesystem::path& target, Disk& disk) const {
    const auto reader = Open(index);
    WriteAtomically(disk, target, [&](Disk::File& file) {
        std::string buffer(1 << 16, '\0');
        // The loop ends when Read returns 0; Read's InvalidDataException on damage leaves the
        // lambda unhandled.
        while (const size_t got = reader->Read(buffer.data(), buffer.size())) {
            disk.Write(file, std::string_view(buffer.data(), got));
        }
    });
}

// Menu option 2 of ProfitCalculationService: completes the price list with every SKU and size of
// the orders exports that it lacks, at price 0.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "platform/Console.h"
#include "platform/Culture.h"
#include "platform/DateTime.h"
#include "platform/Disk.h"
#include "platform/FileInUse.h"
#include "platform/Text.h"
#include "services/domain/PriceKey.h"
#include "services/domain/PriceListChoice.h"
#include "services/domain/WorkspaceFolders.h"
#include "services/operations/PriceListBackup.h"
#include "services/operations/PriceListLock.h"
#include "services/operations/ProfitCalculationService.h"

namespace {

constexpr std::string_view ReturnToMenu = "Press any key to return to the main menu.";
constexpr std::string_view Rule = "------------------------------------------------------------";
constexpr std::string_view CreatedPriceListName = "ProductPrice.xlsx";
// Far beyond any price list typed by hand (a million rows take about 20 MB); the update holds the
// list's bytes in memory for its backup and its check.
constexpr uint64_t MaxPriceListBytes = 256ull << 20;

struct PriceListFile {
    std::filesystem::path Path;
    std::string Name;
    // Made by this step with the header row only: there is nothing in it to back up.
    bool Created = false;
};

// The price list as this update read it: its bytes and the identity and state of the file.
struct PriceListSnapshot {
    std::string Bytes;
    Disk::Status Status;
};

// The update stopped without writing, for a reason the seller can act on; the message says it all.
class PriceListNotSaved : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A SKU and size combination of an orders export, with the texts of its first occurrence.
struct Combination {
    std::string SKU;
    std::string Size;
};

// The price list of the data folder; a new header-only "ProductPrice.xlsx" when there is none.
PriceListFile ChoosePriceList(Disk& disk, const std::filesystem::path& dataFolder, const ProfitCalculationService& service) {
    Console& console = Console::Current();
    const std::optional<FileSystem::FileEntry> chosen = PriceListChoice::Choose(disk.ListFiles(dataFolder, ".xlsx"));
    if (!chosen) {
        const std::filesystem::path path = dataFolder / CreatedPriceListName;
        service.CreateProductPriceXlsxWithHeaders(path.string());
        console.WriteLine("Created new Product Price file: " + std::string(CreatedPriceListName));
        return {path, std::string(CreatedPriceListName), true};
    }
    console.WriteLine("Selected Product Price XLSX: " + chosen->Name);
    return {chosen->Path, chosen->Name, false};
}

// The combinations of `orders` (non-blank SKU) whose price key `prices` lacks, in order of first
// occurrence, each with the texts of its first order row.
std::vector<Combination> FindNewCombinations(const std::vector<CsvOrderRow>& orders,
                                             const std::vector<ProductPriceRow>& prices) {
    std::unordered_set<std::string> known;
    for (const ProductPriceRow& row : prices) {
        if (!Text::IsBlank(row.SKU)) known.insert(PriceKey::Of(row.SKU.value_or(""), row.Size.value_or("")));
    }
    std::vector<Combination> found;
    for (const CsvOrderRow& order : orders) {
        if (Text::IsBlank(*order.SKU)) continue;
        // Inserting marks the key as seen, so later occurrences keep the first texts.
        if (known.insert(PriceKey::Of(*order.SKU, *order.Size)).second)
            found.push_back({std::string(*order.SKU), std::string(*order.Size)});
    }
    return found;
}

// Raises PriceListNotSaved when the file at `priceList` is no longer the one `snapshot` read: a
// spreadsheet program saved it meanwhile (or it was moved away), and replacing it would lose that.
void RequireUnchanged(Disk& disk, const PriceListFile& priceList, const PriceListSnapshot& snapshot) {
    const std::optional<Disk::Status> now = disk.Stat(priceList.Path);
    if (!now || *now != snapshot.Status || disk.ReadFile(priceList.Path, MaxPriceListBytes) != snapshot.Bytes) {
        throw PriceListNotSaved("The product price file " + priceList.Name +
                                " was changed by another program while it was being updated, so the new entries "
                                "were not saved. Run option 2 again to add them.");
    }
}

// The line that ends each part of the update in the menu, where a key press follows.
void SayReturnToMenu(Session session) {
    if (session == Session::Menu) Console::Current().WriteLine(ReturnToMenu);
}

// Adds what one orders export brings to the price list; true when it added rows.
bool AddFromExport(Disk& disk, const FileSystem::FileEntry& ordersExport, const WorkspaceFolders& folders,
                   const ProfitCalculationService& service, const FileReaderService& reader, Session session) {
    Console& console = Console::Current();
    const PriceListFile priceList = ChoosePriceList(disk, folders.Data, service);
    console.WriteLine("Reading CSV file: " + ordersExport.Name);
    TextStore texts;
    const std::vector<CsvOrderRow> orders = reader.ReadOrdersCsv(ordersExport.Path.string(), texts);
    console.WriteLine("Reading product price file: " + priceList.Name);
    // The bytes are taken before the rows are read, so a change that lands in between shows as one.
    PriceListSnapshot snapshot;
    snapshot.Bytes = disk.ReadFile(priceList.Path, MaxPriceListBytes, &snapshot.Status);
    std::vector<ProductPriceRow> rows = reader.ReadProductPriceXlsx(priceList.Path.string());

    std::vector<Combination> added = FindNewCombinations(orders, rows);
    if (added.empty()) {
        console.WriteLine("\nNo new SKU/Size combinations found that need to be added to the product price list.");
        SayReturnToMenu(session);
        return false;
    }
    const Culture& culture = Culture::Current();
    std::stable_sort(added.begin(), added.end(), [&culture](const Combination& a, const Combination& b) {
        const int bySku = culture.Compare(a.SKU, b.SKU);
        return bySku != 0 ? bySku < 0 : culture.Compare(a.Size, b.Size) < 0;
    });

    console.WriteLine("\nFound " + std::to_string(added.size()) + " new SKU/Size combinations to add:");
    console.WriteLine(Rule);
    for (std::size_t i = 0; i < added.size(); ++i) {
        console.WriteLine(std::to_string(i + 1) + ". SKU: " + added[i].SKU + ", Size: " + added[i].Size);
    }
    console.WriteLine(Rule);

    rows.reserve(rows.size() + added.size());
    for (Combination& combination : added) {
        rows.push_back(ProductPriceRow{std::move(combination.SKU), std::move(combination.Size), Decimal()});
    }
    // Nothing is written while the list is open in Excel: its save would fail after the backup.
    FileInUse::Require(disk, priceList.Path);
    // The backup holds exactly what was read; the check runs again just before the replacement,
    // after the backup and the new file were written.
    RequireUnchanged(disk, priceList, snapshot);
    std::filesystem::path backup;
    if (!priceList.Created) {
        backup = PriceListBackup::KeepCopy(disk, snapshot.Bytes, priceList.Path, folders.Backup, DateTime::Now());
    }
    try {
        service.WriteProductPriceXlsx(priceList.Path.string(), rows, [&] { RequireUnchanged(disk, priceList, snapshot); });
    } catch (...) {
        // The list was not replaced: its backup would only be one more copy of it at each failed attempt.
        if (!backup.empty()) disk.Remove(backup);
        throw;
    }

    console.WriteLine("\nSuccessfully added " + std::to_string(added.size()) + " new entries to the product price file.");
    if (!backup.empty()) console.WriteLine("The previous version was kept as Data/Backup/" + backup.filename().string());
    console.WriteLine("You can now open the Excel file and enter prices for the new entries.");
    SayReturnToMenu(session);
    return true;
}

}  // namespace

OperationOutcome ProfitCalculationService::UpdateProductPriceList() {
    Console& console = Console::Current();
    ClearScreen();
    console.WriteLine("=== Update Product Price List ===");
    // Key waits stay outside the guard: ending the program at the end of input is not an error.
    bool waitForKey = false;
    OperationOutcome outcome = OperationOutcome::Done;
    const auto stop = [&](std::string_view message, OperationOutcome how) {
        console.WriteLine(message);
        SayReturnToMenu(session_);
        waitForKey = true;
        outcome = how;
    };
    try {
        const WorkspaceFolders& folders = folders_;
        if (!FileSystem::DirectoryExists(folders.OrderFiles)) {
            stop("Input directory not found. Please create the 'Input' folder and place your files there.",
                 OperationOutcome::Stopped);
        } else {
            disk_.CreateDirectories(folders.Data);
            const PriceListLock lock(folders.Data);
            if (!lock.Held()) {
                throw PriceListNotSaved("The product price file is being updated by another copy of this program, "
                                        "so nothing was changed. Run option 2 again when it has finished.");
            }
            std::vector<FileSystem::FileEntry> exports = disk_.ListFiles(folders.OrderFiles, ".csv");
            std::stable_sort(exports.begin(), exports.end(), [](const auto& a, const auto& b) {
                return a.LastWriteTimeUtc > b.LastWriteTimeUtc;
            });
            if (exports.empty()) {
                stop("No CSV file found in Input folder. Place the Orders CSV file there and retry.",
                     OperationOutcome::Stopped);
            }
            // Each export chooses and reads the price list afresh, so it sees what newer ones added.
            for (const FileSystem::FileEntry& ordersExport : exports) {
                waitForKey = AddFromExport(disk_, ordersExport, folders, *this, reader_, session_);
            }
        }
    } catch (const PriceListNotSaved& stopped) {
        stop(stopped.what(), OperationOutcome::Stopped);
    } catch (const FileInUseError& inUse) {
        stop(inUse.what(), OperationOutcome::Stopped);
    } catch (const std::exception& error) {
        stop(std::string("An error occurred while updating the product price list: ") + error.what(),
             OperationOutcome::Failed);
    }
    if (waitForKey) PauseForKey();
    return outcome;
}

/*
 * Derives every workspace folder from one base path; Under only composes paths and creates nothing
 * on disk.
 */
#include "services/domain/WorkspaceFolders.h"

#include "platform/FileSystem.h"

WorkspaceFolders WorkspaceFolders::Under(const std::filesystem::path& base) {
    WorkspaceFolders folders;
    folders.Base = base;
    folders.Input = base / "Input";
    // OrderFiles and PaymentFiles nest inside Input, and Backup inside Data, so base/Input/Order
    // Files follows from base alone.
    folders.OrderFiles = folders.Input / "Order Files";
    folders.PaymentFiles = folders.Input / "Payment Files";
    folders.Data = base / "Data";
    folders.Backup = folders.Data / "Backup";
    folders.Output = base / "Output";
    folders.Auth = base / "Auth";
    return folders;
}

WorkspaceFolders WorkspaceFolders::OfProgram() { return Under(FileSystem::BaseDirectory()); }

// Input, OrderFiles and Auth are not among the folders listed here.
std::vector<std::filesystem::path> WorkspaceFolders::WrittenWorkbookFolders() const {
    return {Output, Data, Backup, PaymentFiles};
}

#pragma once
// Where the seller's files live: fixed folders under one base folder, the program's own.
#include <filesystem>
#include <vector>

struct WorkspaceFolders {
    std::filesystem::path Base;
    std::filesystem::path Input;         // Input
    std::filesystem::path OrderFiles;    // Input/Order Files: the orders exports
    std::filesystem::path PaymentFiles;  // Input/Payment Files: the payment statements and their archives
    std::filesystem::path Data;          // Data: the price list
    std::filesystem::path Backup;        // Data/Backup: earlier versions of the price list
    std::filesystem::path Output;        // Output: the reports
    std::filesystem::path Auth;          // Auth: the error log

    // The folders under `base`.
    static WorkspaceFolders Under(const std::filesystem::path& base);
    // The folders under the program's own folder.
    static WorkspaceFolders OfProgram();

    // The folders the program writes workbooks into, each through a temporary file beside its target.
    std::vector<std::filesystem::path> WrittenWorkbookFolders() const;
};

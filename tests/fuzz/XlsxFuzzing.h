#pragma once
// Shared by the workbook fuzzers: reads every sheet of a workbook file and the text of every used
// cell, as the readers would; the program's own errors are the expected outcome for bad input.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/Culture.h"
#include "platform/Error.h"
#include "platform/xlsx/read/WorkbookReader.h"

inline void ReadWholeWorkbook(const std::filesystem::path& path) {
    Culture::SetCurrent("C");
    try {
        const WorkbookReader workbook(path);
        for (size_t sheet = 0; sheet < workbook.Sheets().size(); ++sheet) {
            workbook.ReadUsedRows(sheet, [](const SheetRow& row) {
                for (const SheetCell& cell : row.Cells) {
                    try {
                        row.Text(cell.Column);
                    } catch (const Error&) {
                    }
                }
            });
        }
    } catch (const Error&) {
    }
}

// A file name of this process in the temporary folder; the file is removed when the process ends.
inline std::filesystem::path FuzzFilePath(const std::string& name) {
    struct RemovedAtExit {
        std::vector<std::filesystem::path> Paths;
        ~RemovedAtExit() {
            std::error_code ignored;
            for (const auto& path : Paths) std::filesystem::remove(path, ignored);
        }
    };
    static RemovedAtExit created;
    created.Paths.push_back(std::filesystem::temp_directory_path() /
                            ("vendaro-fuzz-" + std::to_string(getpid()) + "-" + name));
    return created.Paths.back();
}

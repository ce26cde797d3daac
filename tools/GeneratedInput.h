#pragma once
// The options of the reader benchmarks, which generate their input file: `--rows N` data rows,
// `--keep FILE` to write the input there and keep it (else a temporary file, removed afterwards).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "CommandLine.h"

struct GeneratedInput {
    uint32_t Rows = 1000000;
    std::filesystem::path Path;
    bool Keep = false;

    // Reads the options; `temporaryName` names the file in the temporary folder when none is kept.
    static GeneratedInput FromArguments(int argc, char** argv, const CommandLine& commandLine, uint32_t maxRows,
                                        const std::string& temporaryName) {
        GeneratedInput input;
        for (int i = 1; i < argc; ++i) {
            const std::string option = argv[i];
            if (i + 1 >= argc) commandLine.Fail("missing value for " + option);
            if (option == "--rows") {
                input.Rows = commandLine.WholeNumber<uint32_t>(argv[++i], 1, maxRows, option);
            } else if (option == "--keep") {
                input.Path = argv[++i];
                input.Keep = true;
            } else {
                commandLine.Fail("unknown option " + option);
            }
        }
        if (!input.Keep) input.Path = std::filesystem::temp_directory_path() / temporaryName;
        return input;
    }
};

// Seconds of wall time since `start`.
inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

#pragma once
// The entry point: the clean-up of temporary files a killed run left, the start-up check of the
// input folders (with archive unpacking), the main menu loop, the last-resort error handler and the
// error log.
#include <exception>
#include <string>

class Disk;

class Program {
public:
    // Runs the program; always returns exit status 0.
    static int Main();
    // Appends an entry for `error` under the context label to Auth/log.txt. Never throws: when the
    // log cannot be written, says so on stderr.
    static void LogException(const std::exception& error, const std::string& context);

    // Removes the temporary files that a run killed while writing left in the folders the program
    // writes to (only those older than a minute: a younger one may be another instance's). Silent;
    // a file it cannot remove is written to the error log.
    static void RemoveStaleTemporaryFiles();

    // Creates the input folders, unpacks archives, and checks that orders and payments share a
    // seller number. Prints its outcome; true when the inputs are ready. These three list, create,
    // write and delete through `disk`.
    static bool ValidateInputFiles(Disk& disk);
    // The first seller number common to the payments and orders file names.
    static std::string ExtractInputFiles(Disk& disk, bool extractZips);
    // Unpacks the workbooks of every ZIP archive in the folder and deletes each archive unpacked
    // without error.
    static void ExtractZipFiles(Disk& disk, const std::string& paymentsFolder);
};

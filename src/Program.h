#pragma once
// The entry point: the clean-up of temporary files a killed run left, the start-up check of the
// input folders (with archive unpacking), the main menu loop, the last-resort error handler and the
// error log.
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "services/domain/WorkspaceFolders.h"

class Disk;
struct CommandLine;

class Program {
public:
    // Runs the program with its arguments (UTF-8): the menu without any, else the command they
    // name. Returns the exit status: always 0 for the menu, ExitStatus's for a command.
    static int Main(const std::vector<std::string>& arguments);
    // Appends an entry for `error` under the context label to Auth/log.txt of `folders` (default:
    // the program's own folder). Never throws: when the log cannot be written, says so on stderr.
    static void LogException(const std::exception& error, const std::string& context);
    static void LogException(const std::exception& error, const std::string& context, const WorkspaceFolders& folders);

    // Removes the temporary files that a run killed while writing left in the folders the program
    // writes to (only those older than a minute: a younger one may be another instance's). Silent;
    // a file it cannot remove is written to the error log.
    static void RemoveStaleTemporaryFiles(const WorkspaceFolders& folders);

    // Creates the input folders, unpacks archives, and checks that orders and payments share a
    // seller number. Prints its outcome; the seller number when the inputs are ready. These three
    // list, create, write and delete through `disk`.
    static std::optional<std::string> ValidateInputFiles(Disk& disk,
                                                         const WorkspaceFolders& folders = WorkspaceFolders::OfProgram());
    // The first seller number common to the payments and orders file names.
    static std::string ExtractInputFiles(Disk& disk, bool extractZips,
                                         const WorkspaceFolders& folders = WorkspaceFolders::OfProgram());
    // Unpacks the workbooks of every ZIP archive in the folder and deletes each archive unpacked
    // without error.
    static void ExtractZipFiles(Disk& disk, const std::string& paymentsFolder);

private:
    // The menu loop, in the program's own folder.
    static int RunMenu();
    // One operation of the command line, without menu, questions or key waits.
    static int RunCommand(const CommandLine& command);
};

// The command forms of the program (part of Program): the start-up check and one operation, with
// the menu's lines but no menu, no question and no key wait; the outcome is the exit status.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "CommandLine.h"
#include "Program.h"
#include "RunSummaryJson.h"
#include "platform/Console.h"
#include "platform/Disk.h"
#include "platform/RetryingDisk.h"
#include "services/operations/ProfitCalculationService.h"

namespace {

namespace fs = std::filesystem;

int StatusOf(OperationOutcome outcome) {
    switch (outcome) {
    case OperationOutcome::Done: return ExitStatus::Success;
    case OperationOutcome::Stopped: return ExitStatus::Stopped;
    case OperationOutcome::Failed: break;
    }
    return ExitStatus::Unexpected;
}

// Raises UsageError unless the folders the command names exist: the base folder, and the folder
// the summary goes into. Nothing is created for a mistyped name.
void RequireFolders(const CommandLine& command) {
    if (command.Folder && !FileSystem::DirectoryExists(*command.Folder)) {
        throw UsageError("no such folder: " + command.Folder->string());
    }
    if (command.Summary) {
        const fs::path parent = command.Summary->parent_path();
        if (!parent.empty() && !FileSystem::DirectoryExists(parent)) {
            throw UsageError("no such folder for the summary: " + parent.string());
        }
    }
}

}  // namespace

int Program::RunCommand(const CommandLine& command) {
    switch (command.Chosen) {
    case CommandLine::Command::Menu: return RunMenu();
    case CommandLine::Command::Help: Console::Current().Write(CommandLine::Help()); return ExitStatus::Success;
    case CommandLine::Command::Version:
        Console::Current().WriteLine(CommandLine::Version());
        return ExitStatus::Success;
    case CommandLine::Command::Compute:
    case CommandLine::Command::UpdatePrices: break;
    }
    RequireFolders(command);

    Console& console = Console::Current();
    const WorkspaceFolders folders =
        command.Folder ? WorkspaceFolders::Under(fs::absolute(*command.Folder)) : WorkspaceFolders::OfProgram();
    // Another program's brief hold on a file just written (a scanner, an indexer) is waited out.
    RealDisk system;
    RetryingDisk disk(system);
    try {
        RemoveStaleTemporaryFiles(folders);
        const std::optional<std::string> seller = ValidateInputFiles(disk, folders);
        if (!seller) return ExitStatus::Stopped;
        ProfitCalculationService service(disk, folders, Session::Command);
        if (command.Chosen == CommandLine::Command::UpdatePrices) return StatusOf(service.UpdateProductPriceList());

        const ProfitRun run = service.ComputeProfit(DateRange{*command.From, *command.To});
        if (run.Outcome == OperationOutcome::Done && command.Summary) {
            const std::string json = RunSummaryJson(*seller, run);
            WriteAtomically(disk, fs::absolute(*command.Summary), [&](Disk::File& file) { disk.Write(file, json); });
        }
        return StatusOf(run.Outcome);
    } catch (const std::exception& error) {
        LogException(error, "Main", folders);
        console.WriteLine(std::string("An unexpected error occurred: ") + error.what());
        return ExitStatus::Unexpected;
    }
}

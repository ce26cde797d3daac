// Times one whole compute-profit run of the real program on generated data, and beside it two
// floors measured on the same bytes: what the run cannot avoid doing, done by the standard tools.
// A measurement tool, not a test.
//
//   bench_compute_profit [--orders N] [--days D] [--seed S] [--date-cells] [--keep DIR] [--program PATH]
//
// It generates N order lines over D days (default: 200,000 over a year, a busy seller) with
// generate_sample_data (beside this tool; --date-cells for statements whose dates are date cells
// with distinct times, as the marketplace's are) into a temporary workspace (or DIR, kept
// afterwards), copies the program there (default: VendaroCalculator in the folder above this
// tool's), feeds it the menu choice, the date range and the key presses through a pipe, and
// reports wall time, CPU time and peak resident memory of the run (from wait4).
//
// The floors: inflating every statement's worksheets and shared strings, reading every orders
// export, and deflating every part of the report the run wrote at the writer's level (3).
// Sequential, on one core: `unzip -p` one statement after the other, `cat`, `gzip -3`. Parallel, on
// all cores: `xargs -P<cores> unzip -p`, `xargs -P<cores> cat`, `pigz -3 -p<cores>`. Each is the
// best of three, with the files in the page cache as they are for the run.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "CommandLine.h"
#include "sample/SampleSize.h"
#include "platform/DateTime.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
    SampleSize Size{.Orders = 200000, .Days = 365};
    bool DateCells = false;
    fs::path Keep;
    fs::path Program;
};

[[noreturn]] void Fail(const std::string& problem) {
    std::cerr << "bench_compute_profit: " << problem << "\n";
    std::exit(1);
}

const CommandLine Arguments("bench_compute_profit",
                            "bench_compute_profit [--orders N] [--days D] [--seed S] [--date-cells] [--keep DIR] "
                            "[--program PATH]");

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--date-cells") {
            options.DateCells = true;
            continue;
        }
        if (i + 1 >= argc) Arguments.Fail("missing value for " + std::string(argument));
        const std::string_view value = argv[++i];
        if (options.Size.TryRead(argument, value, Arguments)) continue;
        if (argument == "--keep") {
            options.Keep = value;
        } else if (argument == "--program") {
            options.Program = value;
        } else {
            Arguments.Fail("unknown option " + std::string(argument));
        }
    }
    return options;
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }
double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }
double Megabytes(uint64_t bytes) { return static_cast<double>(bytes) / 1e6; }

struct ChildResult {
    int Status = 0;
    rusage Usage{};
    Clock::duration Wall{};
};

// Runs `arguments` in `folder` with `input` on stdin and stdout and stderr going to `outputFile`.
ChildResult Run(const std::vector<std::string>& arguments, const fs::path& folder, const std::string& input,
                const fs::path& outputFile) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) Fail(std::string("pipe: ") + std::strerror(errno));
    const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output < 0) Fail("cannot write " + outputFile.string() + ": " + std::strerror(errno));
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) Fail(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        dup2(pipeEnds[0], STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // A fixed culture, so that runs compare with each other.
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        if (chdir(folder.c_str()) != 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[0]);
    close(output);
    // The script is small: it fits the pipe's buffer, so this write does not wait for the reader.
    if (write(pipeEnds[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        Fail(std::string("writing the console script: ") + std::strerror(errno));
    close(pipeEnds[1]);

    ChildResult result;
    if (wait4(child, &result.Status, 0, &result.Usage) != child) Fail(std::string("wait4: ") + std::strerror(errno));
    result.Wall = Clock::now() - start;
    return result;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Single-quoted for /bin/sh.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string QuotedList(const std::vector<fs::path>& paths) {
    std::string list;
    for (const fs::path& path : paths) list += " " + Quoted(path.string());
    return list;
}

std::vector<fs::path> FilesIn(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The wall time of a shell command (output to /dev/null), the best of three; fails when it fails.
Clock::duration TimeShell(const std::string& command, const fs::path& folder) {
    Clock::duration best = Clock::duration::max();
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ChildResult result = Run({"/bin/sh", "-c", command + " > /dev/null"}, folder, "", folder / "floor.log");
        if (!WIFEXITED(result.Status) || WEXITSTATUS(result.Status) != 0)
            Fail("floor command failed: " + command + "\n" + ReadFile(folder / "floor.log"));
        best = std::min(best, result.Wall);
    }
    return best;
}

// The work every run has to do, in three steps.
struct Floor {
    Clock::duration Inflate{}, Read{}, Deflate{};
    Clock::duration Total() const { return Inflate + Read + Deflate; }
};

struct FloorInputs {
    std::vector<fs::path> Statements, OrderExports;
    // The statements' parts the run inflates, as unzip patterns.
    std::string StatementParts;
    std::vector<fs::path> ReportParts;
};

// The report's parts are unpacked into `scratch` (untimed) to be deflated again.
FloorInputs FindFloorInputs(const fs::path& workspace, const fs::path& scratch) {
    FloorInputs inputs;
    inputs.Statements = FilesIn(workspace / "Input" / "Payment Files", ".xlsx");
    inputs.OrderExports = FilesIn(workspace / "Input" / "Order Files", ".csv");
    const std::vector<fs::path> reports = FilesIn(workspace / "Output", ".xlsx");
    if (inputs.Statements.empty() || inputs.OrderExports.empty() || reports.size() != 1)
        Fail("the workspace lacks statements, orders exports or the one report");
    inputs.StatementParts = "'xl/worksheets/*.xml'";
    const ChildResult listed = Run({"/bin/sh", "-c", "unzip -Z1 " + Quoted(inputs.Statements.front().string())},
                                   workspace, "", scratch / "parts.txt");
    if (!WIFEXITED(listed.Status) || WEXITSTATUS(listed.Status) != 0) Fail("unzip -Z1 failed on a statement");
    if (ReadFile(scratch / "parts.txt").find("xl/sharedStrings.xml\n") != std::string::npos)
        inputs.StatementParts += " xl/sharedStrings.xml";

    const fs::path parts = scratch / "report";
    const ChildResult unpacked = Run({"/bin/sh", "-c", "unzip -q -o " + Quoted(reports.front().string()) + " -d " +
                                                           Quoted(parts.string())},
                                     workspace, "", scratch / "unzip.log");
    if (!WIFEXITED(unpacked.Status) || WEXITSTATUS(unpacked.Status) != 0) Fail("cannot unpack the report");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(parts))
        if (entry.is_regular_file()) inputs.ReportParts.push_back(entry.path());
    std::sort(inputs.ReportParts.begin(), inputs.ReportParts.end());
    return inputs;
}

// One core: one tool after the other, one file after the other.
Floor SequentialFloor(const FloorInputs& inputs, const fs::path& scratch) {
    std::string inflate = "true";
    for (const fs::path& statement : inputs.Statements)
        inflate += "; unzip -p " + Quoted(statement.string()) + " " + inputs.StatementParts;
    return Floor{TimeShell("{ " + inflate + "; }", scratch), TimeShell("cat" + QuotedList(inputs.OrderExports), scratch),
                 TimeShell("gzip -3 -c" + QuotedList(inputs.ReportParts), scratch)};
}

// Every core: the statements and exports spread over processes, each report part over threads.
Floor ParallelFloor(const FloorInputs& inputs, const fs::path& scratch, unsigned cores) {
    const std::string spread = "xargs -0 -P" + std::to_string(cores);
    const auto nulList = [](const std::vector<fs::path>& paths) {
        std::string list = "printf '%s\\0'";
        return list + QuotedList(paths) + " | ";
    };
    return Floor{TimeShell(nulList(inputs.Statements) + spread + " -I{} unzip -p {} " + inputs.StatementParts, scratch),
                 TimeShell(nulList(inputs.OrderExports) + spread + " -n" +
                               std::to_string((inputs.OrderExports.size() + cores - 1) / cores) + " cat",
                           scratch),
                 TimeShell("pigz -3 -p" + std::to_string(cores) + " -c" + QuotedList(inputs.ReportParts), scratch)};
}

void Print(const char* format, auto... values) {
    char line[512];
    std::snprintf(line, sizeof line, format, values...);
    std::cout << line << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);
    const fs::path tools = fs::read_symlink("/proc/self/exe").parent_path();
    if (options.Program.empty()) options.Program = tools.parent_path() / "VendaroCalculator";
    const fs::path generator = tools / "generate_sample_data";
    for (const fs::path& executable : {options.Program, generator})
        if (access(executable.c_str(), X_OK) != 0) Fail("no executable at " + executable.string());

    fs::path workspace = options.Keep;
    if (workspace.empty()) {
        std::string pattern = (fs::temp_directory_path() / "vendaro-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) Fail(std::string("mkdtemp: ") + std::strerror(errno));
        workspace = pattern;
    } else if (fs::exists(workspace) && !fs::is_empty(workspace)) {
        Fail(workspace.string() + " is not empty; give a new or empty folder to --keep");
    }
    fs::create_directories(workspace);
    workspace = fs::absolute(workspace);

    const DateTime end = DateTime::Now().Date();
    const DateTime start =
        DateTime::FromTotalMilliseconds(end.TotalMilliseconds() - int64_t(options.Size.Days - 1) * 86400000);
    Print("Compute-profit benchmark: %lld order lines over %d days (%s to %s), seed %llu, statement dates as %s\n",
          static_cast<long long>(options.Size.Orders), options.Size.Days, start.ToIsoDate().c_str(),
          end.ToIsoDate().c_str(), static_cast<unsigned long long>(options.Size.Seed),
          options.DateCells ? "date cells" : "texts");

    std::vector<std::string> generatorArguments = {
        generator.string(), workspace.string(), "--orders", std::to_string(options.Size.Orders), "--days",
        std::to_string(options.Size.Days), "--end", end.ToIsoDate(), "--seed", std::to_string(options.Size.Seed)};
    if (options.DateCells) generatorArguments.push_back("--date-cells");
    const ChildResult generated =
        Run(generatorArguments, workspace, "", workspace / "generate.log");
    if (!WIFEXITED(generated.Status) || WEXITSTATUS(generated.Status) != 0)
        Fail("generate_sample_data failed:\n" + ReadFile(workspace / "generate.log"));
    fs::copy_file(options.Program, workspace / "VendaroCalculator", fs::copy_options::overwrite_existing);

    uint64_t inputBytes = 0;
    int inputFiles = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(workspace / "Input"))
        if (entry.is_regular_file()) inputBytes += entry.file_size(), ++inputFiles;
    Print("  input: %d files, %.1f MB (generated in %.2f s)\n", inputFiles, Megabytes(inputBytes),
          Seconds(generated.Wall));

    // Menu option 1, the two dates, the key after "Done." and the menu's pause, then exit.
    const std::string script = "1\n" + start.ToIsoDate() + "\n" + end.ToIsoDate() + "\nkk3\nk";
    const fs::path transcript = workspace / "transcript.txt";
    const ChildResult run = Run({(workspace / "VendaroCalculator").string()}, workspace, script, transcript);
    const std::string output = ReadFile(transcript);
    const bool completed = output.find("Report exported to: ") != std::string::npos;
    Print("  compute-profit run: %.3f s wall (user %.3f s, sys %.3f s), peak RSS %.1f MB%s\n", Seconds(run.Wall),
          Seconds(run.Usage.ru_utime), Seconds(run.Usage.ru_stime), run.Usage.ru_maxrss / 1024.0,
          completed ? "" : "  -- RUN DID NOT COMPLETE");
    if (completed) {
        const fs::path scratch = workspace / "floor";
        fs::create_directories(scratch);
        const FloorInputs inputs = FindFloorInputs(workspace, scratch);
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const Floor sequential = SequentialFloor(inputs, scratch);
        const Floor parallel = ParallelFloor(inputs, scratch, cores);
        const auto printFloor = [](const char* name, const Floor& floor) {
            Print("  %s floor: %.3f s (inflating the statements %.3f s, reading the exports %.3f s, deflating the "
                  "report at level 3 %.3f s)\n",
                  name, Seconds(floor.Total()), Seconds(floor.Inflate), Seconds(floor.Read), Seconds(floor.Deflate));
        };
        printFloor("sequential (1 core; unzip -p, cat, gzip -3)", sequential);
        printFloor(("parallel (" + std::to_string(cores) + " cores; xargs -P unzip -p, xargs -P cat, pigz -3)").c_str(),
                   parallel);
        Print("  run / sequential floor: %.2fx; run / parallel floor: %.2fx\n",
              Seconds(run.Wall) / std::max(Seconds(sequential.Total()), 1e-9),
              Seconds(run.Wall) / std::max(Seconds(parallel.Total()), 1e-9));
        fs::remove_all(scratch);
    }

    if (!completed) {
        std::cout << "The program's transcript ends with:\n"
                  << output.substr(output.size() > 3000 ? output.size() - 3000 : 0) << "\n";
    }
    if (options.Keep.empty()) {
        fs::remove_all(workspace);
    } else {
        std::cout << "  workspace kept in " << workspace.string() << " (transcript.txt holds the console output)\n";
    }
    return completed ? 0 : 1;
}

// Times one whole compute-profit run of the real program on generated data, and beside it the
// floor: the time to merely read the same input bytes. A measurement tool, not a test.
//
//   bench_compute_profit [--orders N] [--days D] [--seed S] [--keep DIR] [--program PATH]
//
// It generates N order lines over D days (default: 200,000 over a year, a busy seller) with
// generate_sample_data (beside this tool) into a temporary workspace (or DIR, kept afterwards),
// copies the program there (default: VendaroCalculator in the folder above this tool's), feeds
// it the menu choice, the date range and the key presses through a pipe, and reports wall time,
// CPU time and peak resident memory of the run (from wait4), the input size and the floor.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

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
#include <vector>

#include "CommandLine.h"
#include "sample/SampleSize.h"
#include "platform/DateTime.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
    SampleSize Size{.Orders = 200000, .Days = 365};
    fs::path Keep;
    fs::path Program;
};

[[noreturn]] void Fail(const std::string& problem) {
    std::cerr << "bench_compute_profit: " << problem << "\n";
    std::exit(1);
}

const CommandLine Arguments("bench_compute_profit",
                            "bench_compute_profit [--orders N] [--days D] [--seed S] [--keep DIR] [--program PATH]");

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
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

struct Floor {
    int Files = 0;
    uint64_t Bytes = 0;
    Clock::duration Wall{};
};

// Reads every byte of every file below the folders, as fast as plain reads go.
Floor ReadInputBytes(const std::vector<fs::path>& folders) {
    Floor floor;
    std::vector<char> buffer(1 << 20);
    const Clock::time_point start = Clock::now();
    for (const fs::path& folder : folders) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            const int file = open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
            if (file < 0) Fail("cannot read " + entry.path().string());
            ssize_t count;
            while ((count = read(file, buffer.data(), buffer.size())) > 0) floor.Bytes += static_cast<uint64_t>(count);
            close(file);
            ++floor.Files;
        }
    }
    floor.Wall = Clock::now() - start;
    return floor;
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
    Print("Compute-profit benchmark: %lld order lines over %d days (%s to %s), seed %llu\n",
          static_cast<long long>(options.Size.Orders), options.Size.Days, start.ToIsoDate().c_str(),
          end.ToIsoDate().c_str(), static_cast<unsigned long long>(options.Size.Seed));

    const ChildResult generated =
        Run({generator.string(), workspace.string(), "--orders", std::to_string(options.Size.Orders), "--days",
             std::to_string(options.Size.Days), "--end", end.ToIsoDate(), "--seed", std::to_string(options.Size.Seed)},
            workspace, "", workspace / "generate.log");
    if (!WIFEXITED(generated.Status) || WEXITSTATUS(generated.Status) != 0)
        Fail("generate_sample_data failed:\n" + ReadFile(workspace / "generate.log"));
    fs::copy_file(options.Program, workspace / "VendaroCalculator", fs::copy_options::overwrite_existing);

    const Floor floor = ReadInputBytes({workspace / "Input", workspace / "Data"});
    Print("  input: %d files, %.1f MB (generated in %.2f s)\n", floor.Files, Megabytes(floor.Bytes),
          Seconds(generated.Wall));
    Print("  floor, reading the input bytes (page cache warm): %.3f s (%.0f MB/s)\n", Seconds(floor.Wall),
          Megabytes(floor.Bytes) / std::max(Seconds(floor.Wall), 1e-9));

    // Menu option 1, the two dates, the key after "Done." and the menu's pause, then exit.
    const std::string script = "1\n" + start.ToIsoDate() + "\n" + end.ToIsoDate() + "\nkk3\nk";
    const fs::path transcript = workspace / "transcript.txt";
    const ChildResult run = Run({(workspace / "VendaroCalculator").string()}, workspace, script, transcript);
    const std::string output = ReadFile(transcript);
    const bool completed = output.find("Report exported to: ") != std::string::npos;
    Print("  compute-profit run: %.3f s wall (user %.3f s, sys %.3f s), peak RSS %.1f MB%s\n", Seconds(run.Wall),
          Seconds(run.Usage.ru_utime), Seconds(run.Usage.ru_stime), run.Usage.ru_maxrss / 1024.0,
          completed ? "" : "  -- RUN DID NOT COMPLETE");
    Print("  run / floor: %.0fx\n", Seconds(run.Wall) / std::max(Seconds(floor.Wall), 1e-9));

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

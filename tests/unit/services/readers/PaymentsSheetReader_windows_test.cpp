// The payment statement reader's memory bound on Windows: the statement is read by a child run of
// this test program, in a job whose processes may commit at most 1 GiB. The child also checks its
// own peak working set against the bound, which holds where the job's limit is not enforced (wine
// keeps no such limit, but reports the true peak working set).
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/CultureScope.h"
#include "platform/FileSystem.h"
#include "services/HugeStatements.h"

namespace {

// Set for the child run: "<statement number>|<path>".
constexpr const wchar_t* ChildVariable = L"VENDARO_HUGE_STATEMENT";
constexpr const char* ChildTest = "HugeStatementChild.ReadsOneStatement";

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::wstring ChildRequest() {
    wchar_t value[32768];
    const DWORD length = GetEnvironmentVariableW(ChildVariable, value, static_cast<DWORD>(std::size(value)));
    return length > 0 && length < std::size(value) ? std::wstring(value, length) : std::wstring();
}

// The child's side: reads the statement it was given, then exits with the outcome, or with
// OverBound when its peak memory went past the bound all the same.
class HugeStatementChild : public testing::Test {
public:
    void TestBody() override {
        const std::wstring request = ChildRequest();
        const size_t bar = request.find(L'|');
        const auto& statement = HugeStatements::All().at(std::stoul(request.substr(0, bar)));
        CultureScope invariant{"C"};
        int outcome = HugeStatements::Read(statement, std::filesystem::path(request.substr(bar + 1)));
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
        const uint64_t peak = std::max(counters.PeakWorkingSetSize, counters.PeakPagefileUsage);
        std::printf("peak memory reading %s: %llu MB\n", statement.FileName.c_str(),
                    static_cast<unsigned long long>(peak >> 20));
        if (outcome == HugeStatements::Accepted && peak > HugeStatements::MemoryBound) outcome = HugeStatements::OverBound;
        std::fflush(nullptr);
        std::_Exit(outcome);
    }
};

// The child's test exists only in the child run, so the test list stays as it is.
const bool childRegistered = [] {
    if (ChildRequest().empty()) return false;
    testing::RegisterTest("HugeStatementChild", "ReadsOneStatement", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> testing::Test* { return new HugeStatementChild; });
    return true;
}();

// Reads statement number `index`, saved at `path`, in a child process held to 1 GiB of committed
// memory by a job, and returns the child's exit status (a HugeStatements::Outcome).
int ReadWithinOneGigabyte(size_t index, const std::filesystem::path& path) {
    Handle job(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    limits.ProcessMemoryLimit = HugeStatements::MemoryBound;
    if (!job || !SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits))
        return -1;

    const std::wstring program = FileSystem::ProgramPath().wstring();
    std::wstring command = L"\"" + program + L"\" --gtest_brief=1 --gtest_filter=" +
                           std::wstring(ChildTest, ChildTest + std::char_traits<char>::length(ChildTest));
    SetEnvironmentVariableW(ChildVariable, (std::to_wstring(index) + L"|" + path.wstring()).c_str());
    std::fflush(nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    // Started suspended, so that it allocates nothing before it is in the job; it shares this
    // program's output.
    const BOOL started = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                                        nullptr, nullptr, &startup, &child);
    SetEnvironmentVariableW(ChildVariable, nullptr);
    if (!started) return -1;
    Handle process(child.hProcess), thread(child.hThread);
    if (!AssignProcessToJobObject(job.get(), process.get())) {
        TerminateProcess(process.get(), 1);
        return -1;
    }
    ResumeThread(thread.get());
    if (WaitForSingleObject(process.get(), 10 * 60 * 1000) != WAIT_OBJECT_0) return -1;  // the job ends it
    DWORD status = 0;
    return GetExitCodeProcess(process.get(), &status) ? static_cast<int>(status) : -1;
}

TEST(PaymentsSheetReaderMemoryTest, HugeStatementsInSmallFilesStayWithinOneGigabyte) {
    TempFolder folder;
    const auto& statements = HugeStatements::All();
    for (size_t i = 0; i < statements.size(); ++i) {
        const auto path = folder / statements[i].FileName;
        HugeStatements::Save(path, statements[i]);
        EXPECT_EQ(HugeStatements::Accepted, ReadWithinOneGigabyte(i, path)) << statements[i].FileName;
    }
}

}  // namespace

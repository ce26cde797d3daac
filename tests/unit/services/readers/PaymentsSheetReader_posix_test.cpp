// The payment statement reader's memory bound, checked in a child process whose address space is
// limited (fork and setrlimit: Linux only).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/CultureScope.h"
#include "services/HugeStatements.h"

namespace {

// Reads a statement in a child process whose address space is limited to 1 GiB and returns the
// child's exit status (a HugeStatements::Outcome). Prints the child's peak resident memory.
int ReadWithinOneGigabyte(const HugeStatements::Statement& statement, const std::filesystem::path& path) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{HugeStatements::MemoryBound, HugeStatements::MemoryBound};
        setrlimit(RLIMIT_AS, &limit);
        std::_Exit(HugeStatements::Read(statement, path));
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
    std::printf("peak memory reading %s: %ld MB\n", statement.FileName.c_str(), usage.ru_maxrss / 1024);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(PaymentsSheetReaderMemoryTest, HugeStatementsInSmallFilesStayWithinOneGigabyte) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, so no address space limit can be set";
#endif
    CultureScope invariant{"C"};
    TempFolder folder;
    for (const HugeStatements::Statement& statement : HugeStatements::All()) {
        const auto path = folder / statement.FileName;
        HugeStatements::Save(path, statement);
        EXPECT_EQ(HugeStatements::Accepted, ReadWithinOneGigabyte(statement, path)) << statement.FileName;
    }
}

}  // namespace

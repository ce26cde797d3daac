#pragma once
// The peak resident memory of this process so far, for the benchmark tools.
#include <sys/resource.h>

inline long PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

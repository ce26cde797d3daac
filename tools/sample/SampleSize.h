#pragma once
// How much sample data to make, as the generator and the benchmark take it from their command
// lines: order lines, the days they span (ending on the end date) and the random seed.
#include <cstdint>
#include <string_view>

#include "../CommandLine.h"

struct SampleSize {
    int64_t Orders = 0;
    int Days = 1;
    uint64_t Seed = 1;

    // Takes the value of --orders, --days or --seed; false for any other option.
    bool TryRead(std::string_view option, std::string_view value, const CommandLine& arguments) {
        if (option == "--orders") {
            Orders = arguments.WholeNumber<int64_t>(value, 0, 100000000, option);
        } else if (option == "--days") {
            Days = arguments.WholeNumber<int>(value, 1, 3660, option);
        } else if (option == "--seed") {
            Seed = arguments.WholeNumber<uint64_t>(value, 0, UINT64_MAX, option);
        } else {
            return false;
        }
        return true;
    }
};

#pragma once
// A small deterministic random source (SplitMix64). Every generated record draws from its own
// source, keyed by the run's seed, a stream name and the record's number, so a record comes out
// the same whichever file asks for it and in whatever order.
#include <cstdint>
#include <string_view>

class SampleRandom {
public:
    SampleRandom(uint64_t seed, std::string_view stream, uint64_t index) : state_(seed) {
        for (char c : stream) state_ = Mix(state_ ^ static_cast<unsigned char>(c));
        state_ = Mix(state_ ^ index);
    }

    uint64_t Next() { return Mix(state_ += 0x9E3779B97F4A7C15ULL); }
    // Uniform in [0, bound).
    uint64_t Below(uint64_t bound) { return Next() % bound; }
    // Uniform in [low, high].
    int64_t Between(int64_t low, int64_t high) { return low + static_cast<int64_t>(Below(high - low + 1)); }
    // True with the given chance in thousandths.
    bool PerMille(int chance) { return Below(1000) < static_cast<uint64_t>(chance); }

private:
    static uint64_t Mix(uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    uint64_t state_;
};

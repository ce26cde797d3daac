#pragma once
// An optional date or amount in the space of the value itself: absence is stored as a value that
// no date or amount takes, so that rows held by the million carry no presence flag and its
// padding (std::optional<Decimal> takes 24 bytes, OptionalAmount 16; std::optional<DateTime> 16,
// OptionalDate 8). Used like std::optional.
#include <cstdint>
#include <optional>

#include "platform/DateTime.h"
#include "platform/Decimal.h"

// The value that stands for absence, and the test for it.
template <typename T>
struct AbsentValue;

template <>
struct AbsentValue<DateTime> {
    // Before year 1, which no DateTime reaches.
    static DateTime Make() { return DateTime::FromTotalMilliseconds(INT64_MIN); }
    static bool Is(const DateTime& value) { return value.TotalMilliseconds() == INT64_MIN; }
};

template <>
struct AbsentValue<Decimal> {
    static constexpr Decimal Make() { return Decimal::AbsentMarker(); }
    static constexpr bool Is(const Decimal& value) { return value.IsAbsentMarker(); }
};

template <typename T>
class PackedOptional {
public:
    PackedOptional() = default;
    PackedOptional(std::nullopt_t) {}                       // NOLINT: implicit, like std::optional
    PackedOptional(const T& value) : value_(value) {}       // NOLINT: as above
    PackedOptional(const std::optional<T>& value)           // NOLINT: as above
        : value_(value ? *value : AbsentValue<T>::Make()) {}

    bool has_value() const { return !AbsentValue<T>::Is(value_); }
    explicit operator bool() const { return has_value(); }
    // Only when present.
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }
    T value_or(const T& fallback) const { return has_value() ? value_ : fallback; }
    void reset() { value_ = AbsentValue<T>::Make(); }

    // Equal when both are absent, or both present and equal.
    friend bool operator==(const PackedOptional& a, const PackedOptional& b) {
        return a.has_value() == b.has_value() && (!a.has_value() || a.value_ == b.value_);
    }
    friend bool operator==(const PackedOptional& a, const T& b) { return a.has_value() && a.value_ == b; }
    friend bool operator==(const PackedOptional& a, std::nullopt_t) { return !a.has_value(); }

private:
    T value_ = AbsentValue<T>::Make();
};

using OptionalDate = PackedOptional<DateTime>;
using OptionalAmount = PackedOptional<Decimal>;

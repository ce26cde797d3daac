#pragma once
// A text field of a row: a view of text stored elsewhere (in the run's TextStore, or a literal),
// or absent. Absent differs from empty, as for std::optional<std::string>; the view is 16 bytes
// and never allocates, so rows stay small and are copied with memcpy.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class TextRef {
public:
    // Absent.
    constexpr TextRef() = default;
    constexpr TextRef(std::nullopt_t) {}  // NOLINT: implicit on purpose, like std::optional
    // A text that lives as long as the program (a literal).
    constexpr TextRef(const char* literal) : TextRef(std::string_view(literal)) {}  // NOLINT: as above
    // A view of `text`, which must outlive every copy of this reference.
    static constexpr TextRef Of(std::string_view text) { return TextRef(text); }

    constexpr bool has_value() const { return data_ != nullptr; }
    constexpr explicit operator bool() const { return has_value(); }
    // The text; empty when absent.
    constexpr std::string_view View() const { return {data_ == nullptr ? "" : data_, size_}; }
    constexpr std::string_view operator*() const { return View(); }
    std::string value_or(std::string_view fallback) const { return std::string(has_value() ? View() : fallback); }
    std::optional<std::string> ToOptional() const {
        return has_value() ? std::optional<std::string>(View()) : std::nullopt;
    }

    // Equal when both are absent, or both present with the same bytes.
    friend constexpr bool operator==(const TextRef& a, const TextRef& b) {
        return a.has_value() == b.has_value() && a.View() == b.View();
    }
    // Equal when present with the same bytes.
    friend constexpr bool operator==(const TextRef& a, std::string_view b) { return a.has_value() && a.View() == b; }
    friend constexpr bool operator==(const TextRef& a, const char* b) { return a == std::string_view(b); }

private:
    constexpr explicit TextRef(std::string_view text)
        : data_(text.data() == nullptr ? "" : text.data()), size_(text.size()) {}

    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

#pragma once
// Test helpers: write a file (making its folders) and read a whole file back.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace TestFiles {

inline std::filesystem::path Write(const std::filesystem::path& file, std::string_view content) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

inline std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace TestFiles

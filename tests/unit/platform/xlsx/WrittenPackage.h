#pragma once
// Test helper: opens a package the xlsx writer saved and gives its parts and its cells.
#include <zip.h>

#include <filesystem>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>

struct WrittenCell {
    std::string Type;   // the t attribute ("" for numbers and empty cells)
    std::string Style;  // the s attribute ("" for the default)
    std::string Value;  // <v> of a number, <t> of an inline string (still escaped)
};

class WrittenPackage {
public:
    explicit WrittenPackage(const std::filesystem::path& file) {
        int error = 0;
        zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!archive) throw std::runtime_error("not a valid zip: " + file.string());
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t stat;
            zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
            std::string content(stat.size, '\0');
            zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
            const zip_int64_t read = zip_fread(entry, content.data(), stat.size);
            zip_fclose(entry);
            if (read != static_cast<zip_int64_t>(stat.size)) throw std::runtime_error("short read");
            parts_[stat.name] = content;
        }
        zip_close(archive);
    }

    bool Has(const std::string& part) const { return parts_.count(part) > 0; }
    const std::string& Part(const std::string& part) const { return parts_.at(part); }
    const std::map<std::string, std::string>& Parts() const { return parts_; }

    // The cells of xl/worksheets/sheetN.xml by reference ("A1").
    std::map<std::string, WrittenCell> Cells(int sheet) const {
        const std::string& xml = Part("xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
        static const std::regex cell(
            R"re(<c r="([A-Z]+[0-9]+)"( s="([0-9]+)")?( t="([a-zA-Z]+)")?(/>|>(<v>([^<]*)</v>|<is><t[^>]*>([^<]*)</t></is>)</c>))re");
        std::map<std::string, WrittenCell> cells;
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), cell); it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            cells[m[1]] = {m[5], m[3], m[8].matched ? m[8].str() : m[9].str()};
        }
        return cells;
    }

private:
    std::map<std::string, std::string> parts_;
};

#pragma once
// Test helper: opens a package the xlsx writer saved and gives its parts and its cells.
#include <zip.h>

#include <filesystem>
#include <map>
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
        zip_t* archive = zip_open(file.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);  // UTF-8 on every system
        if (!archive) throw std::runtime_error("not a valid zip: " + file.string());
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t stat;
            zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
            std::string content(stat.size, '\0');
            zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
            const zip_int64_t read = zip_fread(entry, content.data(), stat.size);
            char extra;
            const zip_int64_t beyond = zip_fread(entry, &extra, 1);  // the end check verifies the CRC
            if (zip_fclose(entry) != 0 || read != static_cast<zip_int64_t>(stat.size) || beyond != 0) {
                throw std::runtime_error(std::string("damaged entry ") + stat.name);
            }
            parts_[stat.name] = content;
        }
        zip_close(archive);
    }

    bool Has(const std::string& part) const { return parts_.count(part) > 0; }
    // A copy, so that it outlives a temporary package.
    std::string Part(const std::string& part) const { return parts_.at(part); }
    const std::map<std::string, std::string>& Parts() const { return parts_; }

    // The cells of xl/worksheets/sheetN.xml by reference ("A1").
    std::map<std::string, WrittenCell> Cells(int sheet) const {
        const std::string xml = Part("xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
        std::map<std::string, WrittenCell> cells;
        for (size_t at = xml.find("<c "); at != std::string::npos; at = xml.find("<c ", at + 1)) {
            const size_t tagEnd = xml.find('>', at);
            const std::string tag = xml.substr(at, tagEnd - at);
            WrittenCell cell{Attribute(tag, "t"), Attribute(tag, "s"), ""};
            if (tag.back() != '/') {
                const size_t close = xml.find("</c>", tagEnd);
                const std::string content = xml.substr(tagEnd + 1, close - tagEnd - 1);
                const std::string open = content.rfind("<v>", 0) == 0 ? "<v>" : "<t";
                const size_t valueStart = content.find('>', content.find(open)) + 1;
                cell.Value = content.substr(valueStart, content.find('<', valueStart) - valueStart);
            }
            cells[Attribute(tag, "r")] = cell;
        }
        return cells;
    }

private:
    static std::string Attribute(const std::string& tag, const std::string& name) {
        const size_t at = tag.find(" " + name + "=\"");
        if (at == std::string::npos) return "";
        const size_t start = at + name.size() + 3;
        return tag.substr(start, tag.find('"', start) - start);
    }

    std::map<std::string, std::string> parts_;
};

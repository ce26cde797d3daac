#pragma once
// Small workbook packages for tests, written part by part with libzip so that each test can hold
// exactly the oddity or damage it is about. Also a temporary folder removed after the test.
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / ("vendaro-test-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // `name` is UTF-8 (a std::string is read in the ANSI code page on Windows).
    std::filesystem::path operator/(const std::string& name) const {
        return path_ / std::filesystem::path(std::u8string(name.begin(), name.end()));
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes a ZIP archive holding `entries` (name, content) in this order, deflated.
inline void WriteZip(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);  // UTF-8 on every system
    if (archive == nullptr) throw std::runtime_error("cannot create " + path.string());
    for (const auto& [name, content] : entries) {
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (source == nullptr || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + name);
        }
    }
    if (zip_close(archive) != 0) throw std::runtime_error("cannot write " + path.string());
}

// One cell's XML for TestWorkbook rows.
struct TestCell {
    std::string Xml;  // the <c> element without its "r" attribute, which the row adds

    static TestCell Text(const std::string& text) {
        return {"<c t=\"inlineStr\"><is><t xml:space=\"preserve\">" + text + "</t></is></c>"};
    }
    static TestCell Number(const std::string& value) { return {"<c><v>" + value + "</v></c>"}; }
    // A number shown as a date (style 1: built-in format 14).
    static TestCell Date(const std::string& serial) { return {"<c s=\"1\"><v>" + serial + "</v></c>"}; }
    // A formula whose result was not saved.
    static TestCell Formula(const std::string& formula) { return {"<c><f>" + formula + "</f></c>"}; }
    static TestCell Empty() { return {}; }
};

// A workbook package built from sheets of rows; any part can be replaced or removed afterwards.
class TestWorkbook {
public:
    static constexpr const char* Styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";

    // Adds a worksheet whose <sheetData> holds `sheetData` as it stands.
    TestWorkbook& SheetXml(const std::string& name, const std::string& sheetData) {
        sheets_.emplace_back(name, sheetData);
        return *this;
    }
    // Adds a worksheet with these rows: row number, then its cells from column A on (an empty cell
    // is left out).
    TestWorkbook& Sheet(const std::string& name, const std::vector<std::pair<int, std::vector<TestCell>>>& rows) {
        std::string data;
        for (const auto& [number, cells] : rows) {
            data += "<row r=\"" + std::to_string(number) + "\">";
            for (size_t column = 0; column < cells.size(); ++column) {
                const std::string& xml = cells[column].Xml;
                if (xml.empty()) continue;
                const std::string reference = std::string(1, static_cast<char>('A' + column)) + std::to_string(number);
                data += "<c r=\"" + reference + "\"" + xml.substr(2);
            }
            data += "</row>";
        }
        return SheetXml(name, data);
    }
    TestWorkbook& SharedStrings(const std::string& items) {
        sharedStrings_ = items;
        return *this;
    }
    TestWorkbook& Date1904() {
        date1904_ = true;
        return *this;
    }
    // Replaces (or adds) a part after the package is assembled.
    TestWorkbook& Part(const std::string& name, const std::string& content) {
        overrides_[name] = content;
        return *this;
    }
    TestWorkbook& Without(const std::string& name) {
        removed_.push_back(name);
        return *this;
    }

    std::vector<std::pair<std::string, std::string>> Parts() const {
        const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
        const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        std::vector<std::pair<std::string, std::string>> parts;
        parts.emplace_back("[Content_Types].xml",
                           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
        parts.emplace_back("_rels/.rels",
                           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/>"
                           "</Relationships>");
        std::string sheets, relationships;
        for (size_t i = 0; i < sheets_.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            sheets += "<sheet name=\"" + sheets_[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
            relationships += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet" +
                             n + ".xml\"/>";
        }
        relationships += "<Relationship Id=\"rIdS\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>";
        relationships += "<Relationship Id=\"rIdT\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts.emplace_back("xl/workbook.xml", "<workbook " + ns + ">" +
                                                  (date1904_ ? "<workbookPr date1904=\"1\"/>" : "") + "<sheets>" +
                                                  sheets + "</sheets></workbook>");
        parts.emplace_back("xl/_rels/workbook.xml.rels",
                           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                               relationships + "</Relationships>");
        parts.emplace_back("xl/styles.xml", Styles);
        parts.emplace_back("xl/sharedStrings.xml", "<sst " + ns + ">" + sharedStrings_ + "</sst>");
        for (size_t i = 0; i < sheets_.size(); ++i) {
            parts.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                               "<worksheet " + ns + "><sheetData>" + sheets_[i].second + "</sheetData></worksheet>");
        }
        std::vector<std::pair<std::string, std::string>> result;
        for (auto& [name, content] : parts) {
            if (std::find(removed_.begin(), removed_.end(), name) != removed_.end()) continue;
            const auto replaced = overrides_.find(name);
            result.emplace_back(name, replaced != overrides_.end() ? replaced->second : content);
        }
        for (const auto& added : overrides_) {
            const auto same = [&](const auto& part) { return part.first == added.first; };
            if (std::find_if(result.begin(), result.end(), same) == result.end()) result.push_back(added);
        }
        return result;
    }

    std::filesystem::path Save(const TempFolder& folder, const std::string& name = "book.xlsx") const {
        const std::filesystem::path path = folder / name;
        WriteZip(path, Parts());
        return path;
    }

private:
    std::vector<std::pair<std::string, std::string>> sheets_;
    std::string sharedStrings_;
    bool date1904_ = false;
    std::map<std::string, std::string> overrides_;
    std::vector<std::string> removed_;
};

// Fuzzes the streaming sheet reader: the input is the XML of the only worksheet of an otherwise sound
// workbook (shared strings, date and duration styles, comments on two cells).
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "XlsxFuzzing.h"

namespace {

// Bound to the r: prefix in the workbook part.
const std::string RelationshipNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// With the slash, the prefix of each relationship Type, followed by the kind of the target.
const std::string Relationships = RelationshipNamespace + "/";

// The relationship ids tie the parts together: package "a" to the workbook, sheet "S" through "s",
// shared strings "t", styles "y" and comments "c". The strings hold a run with phonetic text and
// an empty item; styles 1 and 2 use formats 14 and 164; the comments have no text.
std::vector<std::pair<std::string, std::string>> Package(std::string sheet) {
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    return {
        {"_rels/.rels", rels + "<Relationship Id=\"a\" Type=\"" + Relationships +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook " + ns + " xmlns:r=\"" + RelationshipNamespace +
                                "\"><sheets><sheet name=\"S\" r:id=\"s\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         rels + "<Relationship Id=\"s\" Type=\"" + Relationships + "worksheet\" Target=\"sheet.xml\"/>" +
             "<Relationship Id=\"t\" Type=\"" + Relationships + "sharedStrings\" Target=\"strings.xml\"/>" +
             "<Relationship Id=\"y\" Type=\"" + Relationships + "styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/strings.xml", "<sst " + ns + "><si><t>a</t></si><si><r><t>b</t></r><rPh><t>c</t></rPh></si><si/></sst>"},
        {"xl/styles.xml", "<styleSheet " + ns + "><numFmts><numFmt numFmtId=\"164\" formatCode=\"[h]:mm:ss.000\"/>" +
                              "</numFmts><cellXfs><xf/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>"},
        {"xl/_rels/sheet.xml.rels", rels + "<Relationship Id=\"c\" Type=\"" + Relationships +
                                        "comments\" Target=\"comments.xml\"/></Relationships>"},
        {"xl/comments.xml", "<comments " + ns + "><commentList><comment ref=\"B2\"/><comment ref=\"C9\"/>" +
                                "</commentList></comments>"},
        {"xl/sheet.xml", std::move(sheet)},
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One file per process, overwritten for every input.
    static const std::filesystem::path path = FuzzFilePath("sheet.xlsx");
    const auto parts = Package(std::string(reinterpret_cast<const char*>(data), size));
    int error = 0;
    // Should the archive not open, the input is skipped without reading anything.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) return 0;
    for (const auto& [name, content] : parts) {
        // With freep 0, libzip neither copies nor frees the buffer and reads it at zip_close, so
        // parts must outlive the close; a failed add leaves the source with the caller, so it is
        // freed here.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (source == nullptr || zip_file_add(archive, name.c_str(), source, 0) < 0) zip_source_free(source);
    }
    // A failed close leaves the archive open, so it is discarded and the input skipped.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return 0;
    }
    ReadWholeWorkbook(path);
    return 0;
}

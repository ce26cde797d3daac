#pragma once
// The workbook a sample payment statement is written into. Two kinds: dates written as
// "yyyy-MM-dd" texts through the project's own writer, or dates written as date cells (numbers
// with a date format, the time of day kept) with texts as shared strings, as the marketplace's own
// statements are; the second needs libxlsxwriter, since the project's writer has no number formats.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#ifdef VENDARO_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

#include "platform/DateTime.h"
#include "platform/xlsx/write/WorkbookWriter.h"

// One worksheet; rows and columns count from 1.
class StatementSheet {
public:
    virtual ~StatementSheet() = default;
    virtual void SetText(uint32_t row, uint32_t column, std::string_view text) = 0;
    virtual void SetNumber(uint32_t row, uint32_t column, double value) = 0;
    // A date and time of day.
    virtual void SetDate(uint32_t row, uint32_t column, const DateTime& value) = 0;
};

class StatementBook {
public:
    virtual ~StatementBook() = default;
    virtual StatementSheet& AddSheet(const std::string& name) = 0;
    // Writes the workbook to its file; throws when that fails.
    virtual void Save() = 0;

    // A statement at `path`, with date cells or with date texts.
    static std::unique_ptr<StatementBook> Make(const std::filesystem::path& path, bool dateCells);
};

namespace SampleStatement {

class TextDateBook final : public StatementBook {
    class Sheet final : public StatementSheet {
    public:
        explicit Sheet(Xlsx::WorksheetWriter& sheet) : sheet_(sheet) {}
        void SetText(uint32_t row, uint32_t column, std::string_view text) override { sheet_.SetText(row, column, text); }
        void SetNumber(uint32_t row, uint32_t column, double value) override { sheet_.SetNumber(row, column, value); }
        void SetDate(uint32_t row, uint32_t column, const DateTime& value) override {
            sheet_.SetText(row, column, value.ToIsoDate());
        }

    private:
        Xlsx::WorksheetWriter& sheet_;
    };

public:
    explicit TextDateBook(std::filesystem::path path) : book_(std::move(path)) {}
    StatementSheet& AddSheet(const std::string& name) override {
        return *sheets_.emplace_back(std::make_unique<Sheet>(book_.AddWorksheet(name)));
    }
    void Save() override { book_.Save(); }

private:
    Xlsx::WorkbookWriter book_;
    std::vector<std::unique_ptr<Sheet>> sheets_;
};

#ifdef VENDARO_HAVE_XLSXWRITER
class DateCellBook final : public StatementBook {
    class Sheet final : public StatementSheet {
    public:
        Sheet(lxw_worksheet* sheet, lxw_format* dateFormat) : sheet_(sheet), dateFormat_(dateFormat) {}
        void SetText(uint32_t row, uint32_t column, std::string_view text) override {
            text_.assign(text);
            worksheet_write_string(sheet_, row - 1, static_cast<lxw_col_t>(column - 1), text_.c_str(), nullptr);
        }
        void SetNumber(uint32_t row, uint32_t column, double value) override {
            worksheet_write_number(sheet_, row - 1, static_cast<lxw_col_t>(column - 1), value, nullptr);
        }
        void SetDate(uint32_t row, uint32_t column, const DateTime& value) override {
            worksheet_write_number(sheet_, row - 1, static_cast<lxw_col_t>(column - 1), value.ToOADate(), dateFormat_);
        }

    private:
        lxw_worksheet* sheet_;
        lxw_format* dateFormat_;
        std::string text_;
    };

public:
    explicit DateCellBook(const std::filesystem::path& path) : path_(path), book_(workbook_new(path.c_str())) {
        if (book_ == nullptr) throw std::runtime_error("cannot create " + path.string());
        dateFormat_ = workbook_add_format(book_);
        format_set_num_format(dateFormat_, "dd-mm-yyyy hh:mm:ss");
    }
    ~DateCellBook() override {
        if (book_ != nullptr) workbook_close(book_);
    }
    StatementSheet& AddSheet(const std::string& name) override {
        lxw_worksheet* sheet = workbook_add_worksheet(book_, name.c_str());
        if (sheet == nullptr) throw std::runtime_error("cannot add sheet " + name);
        return *sheets_.emplace_back(std::make_unique<Sheet>(sheet, dateFormat_));
    }
    void Save() override {
        const lxw_error error = workbook_close(book_);
        book_ = nullptr;
        if (error != LXW_NO_ERROR) throw std::runtime_error("cannot write " + path_.string());
    }

private:
    std::filesystem::path path_;
    lxw_workbook* book_;
    lxw_format* dateFormat_ = nullptr;
    std::vector<std::unique_ptr<Sheet>> sheets_;
};
#endif

}  // namespace SampleStatement

inline std::unique_ptr<StatementBook> StatementBook::Make(const std::filesystem::path& path, bool dateCells) {
    if (!dateCells) return std::make_unique<SampleStatement::TextDateBook>(path);
#ifdef VENDARO_HAVE_XLSXWRITER
    return std::make_unique<SampleStatement::DateCellBook>(path);
#else
    throw std::runtime_error("date cells need libxlsxwriter, which this build lacks");
#endif
}

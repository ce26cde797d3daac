/*
 * Checks the orders CSV reader. Each fixture test writes its content to Orders_111.csv in a
 * per-test temporary folder and reads it with FileReaderService::ReadOrdersCsv. It then compares
 * the CsvOrderRow fields, picked by header alias, with what the reader printed to a capturing
 * console and counted on its status line. The last test calls FileReaderService::TryGetField
 * directly to pin down which column an alias list picks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/Culture.h"
#include "platform/Error.h"
#include "services/readers/FileReaderService.h"
#include "RecordingProgressLine.h"
#include "services/RowBuilders.h"

namespace {

// Collects what the reader prints.
class CapturingConsole : public Console {
public:
    void Clear() override {}
    void Write(std::string_view text) override { Output.append(text); }
    std::optional<std::string> ReadLine() override { return std::nullopt; }
    void WaitForKey() override {}
    // Throwing here turns an attempt by the reader to end the program into a failed test instead
    // of a process exit.
    [[noreturn]] void EndProgram() override { throw std::logic_error("the reader must not end the program"); }
    ProgressLine& Progress() override { return Status; }
    std::string Output;
    RecordingProgressLine Status;
};

class OrdersCsvReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Culture::SetCurrent("en_US");
        Console::SetCurrent(&console_);
        // The random seed and the test name keep separate runs and separate tests out of each
        // other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("orders_csv_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // Cleared first, so no current console still points at this fixture's console once the
        // test is over.
        Console::SetCurrent(nullptr);
        std::filesystem::remove_all(folder_);
    }

    std::vector<CsvOrderRow> Read(const std::string& content) {
        const std::filesystem::path path = folder_ / "Orders_111.csv";
        // Binary mode writes "\r\n" and a byte-order mark exactly as given, with no line-ending
        // translation on the way to the reader.
        std::ofstream(path, std::ios::binary) << content;
        return FileReaderService().ReadOrdersCsv(path.string(), texts_);
    }

    TextStore texts_;
    CapturingConsole console_;
    std::filesystem::path folder_;
};

TEST_F(OrdersCsvReaderTest, ReadsTheSixColumnsByHeader) {
    const auto rows = Read(
        "Product Name,Reason for Credit Entry,Sub Order No,Order Date,SKU,Size,Quantity,Extra\r\n"
        "\"Shirt, blue\",DELIVERED,S1_1,2024-06-01,TS-01, M ,2,x\r\n"
        "\r\n"
        "Cap,,S2_1,06/02/2024 10:30:00,CAP,Free,\"1,234\"\r\n"
        "Sock,RTO_LOCKED,S3_1,not a date,SK,L,2.9,x,y,z\r\n"
        "Short,CANCELLED,S4_1\r\n");
    // Four rows from five data lines: the blank line is dropped. Extra fields past the header, as
    // in the "x,y,z" line, do not fail a line.
    ASSERT_EQ(rows.size(), 4u);

    EXPECT_EQ(rows[0].SubOrderNo, "S1_1");
    EXPECT_EQ(rows[0].SubOrderKey, "s1_1") << "normalised once, as read";
    EXPECT_EQ(rows[0].OrderDate, DateTime::FromParts(2024, 6, 1));
    EXPECT_EQ(rows[0].SKU, "TS-01");
    EXPECT_EQ(rows[0].Size, " M ") << "fields are not trimmed";
    EXPECT_EQ(rows[0].ReasonForCreditEntry, "DELIVERED");
    EXPECT_EQ(rows[0].Quantity, 2);

    EXPECT_EQ(rows[1].ReasonForCreditEntry, "") << "present but empty";
    EXPECT_EQ(rows[1].OrderDate, DateTime::FromParts(2024, 6, 2)) << "time of day dropped";
    // Under en_US the quoted "1,234" is read with its group separator as 1234.
    EXPECT_EQ(rows[1].Quantity, 1234);

    EXPECT_EQ(rows[2].OrderDate, std::nullopt);
    // "2.9" gives 2: the fraction is dropped rather than rounded and rather than failing the line.
    EXPECT_EQ(rows[2].Quantity, 2);

    EXPECT_EQ(rows[3].SubOrderNo, "S4_1");
    EXPECT_EQ(rows[3].OrderDate, std::nullopt);
    EXPECT_EQ(rows[3].SKU, std::nullopt) << "absent on a short line";
    EXPECT_EQ(rows[3].Quantity, std::nullopt);

    EXPECT_EQ(console_.Output, "Read 4 rows from CSV.\n");
}

TEST_F(OrdersCsvReaderTest, QuantityOverflowSkipsTheLineWithAWarning) {
    // A semicolon-separated file is read as well. 3000000000 is past the Int32 maximum of
    // 2147483647, so that line is skipped, while -2147483648 is exactly the Int32 minimum and is
    // kept.
    const auto rows = Read("Sub Order No;Quantity\nS1;1\nS2;3000000000\nS3;-2147483648\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].SubOrderNo, "S1");
    // Written as a sum because the literal 2147483648 does not fit an int before the minus
    // applies.
    EXPECT_EQ(rows[1].Quantity, -2147483647 - 1);
    EXPECT_EQ(console_.Output,
              "Warning: could not parse a CSV row: Value was either too large or too small for an Int32.\n"
              "Read 2 rows from CSV.\n");
}

TEST_F(OrdersCsvReaderTest, CountsEveryDataLineOnTheStatusLineAlsoOneThatIsSkipped) {
    Read("Sub Order No,Quantity\nS1,1\nS2,99999999999\nS3,3\n");
    // Three data lines are counted although only two rows come back: the overflowing line still
    // counts.
    EXPECT_EQ(console_.Status.Rows, 3);
}

TEST_F(OrdersCsvReaderTest, MissingColumnsAreAbsentOnEveryRow) {
    // The file starts with a UTF-8 byte-order mark and has no Sub Order No column. The line " , "
    // is not blank, so it still yields a row whose SKU is a single space.
    const auto rows = Read("\xEF\xBB\xBFOrder Date,SKU\n2024-06-01,A\n,B\n , \n");
    ASSERT_EQ(rows.size(), 3u);
    for (const CsvOrderRow& row : rows) {
        EXPECT_EQ(row.SubOrderNo, std::nullopt);
        EXPECT_EQ(row.SubOrderKey, "") << "an absent number keys as the empty one";
        EXPECT_EQ(row.Size, std::nullopt);
        EXPECT_EQ(row.ReasonForCreditEntry, std::nullopt);
        EXPECT_EQ(row.Quantity, std::nullopt);
    }
    EXPECT_EQ(rows[0].OrderDate, DateTime::FromParts(2024, 6, 1)) << "the byte-order mark is not part of the first header";
    EXPECT_EQ(rows[2].SKU, " ");
}

TEST_F(OrdersCsvReaderTest, HeaderOnlyAndEmptyFiles) {
    // Blank lines before the header are skipped, and a header with no data still prints a zero
    // count.
    EXPECT_TRUE(Read("\n\nSub Order No,SKU\r\n\r\n").empty());
    EXPECT_EQ(console_.Output, "Read 0 rows from CSV.\n");
    // Empty content, line breaks alone, or a byte-order mark alone all give no header and throw
    // Error.
    for (const char* content : {"", "\r\n\n\r", "\xEF\xBB\xBF"}) {
        try {
            Read(content);
            FAIL() << "no error for " << testing::PrintToString(content);
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "No header record was found.");
        }
    }
}

TEST_F(OrdersCsvReaderTest, MissingFileIsAnIOError) {
    EXPECT_THROW(FileReaderService().ReadOrdersCsv((folder_ / "absent.csv").string(), texts_), IOException);
    // The open fails before anything is printed.
    EXPECT_EQ(console_.Output, "");
}

// Unlike the worksheet lookup, aliases are tried in their own order. Every alias gets an exact
// pass over the headers before any alias gets a contains pass. A header past the end of the fields
// gives nullopt: fields has four entries, and "Quantity" is the fifth header.
TEST(TryGetField, ChoosesTheColumnByAliasThenPosition) {
    const std::vector<std::string> fields{"f0", "f1", "f2", "f3"};
    const struct {
        std::vector<std::string> Headers;
        std::vector<std::string_view> Aliases;
        std::optional<std::string> Expected;
        const char* Why;
    } cases[] = {
        {{"Qty", "x", "Quantity"}, {"Quantity", "Qty", "quantity"}, "f2", "alias order outranks column order"},
        {{"SKU", "sku"}, {"SKU", "Sku", "sku"}, "f0", "leftmost of equal headers"},
        {{"SUB ORDER NO", "order date", "Sku"}, {"Sub Order No"}, "f0", "case-blind"},
        {{"x", " Quantity\t"}, {"Quantity"}, "f1", "header trimmed"},
        {{"Sub Order No.", "Quantity Ordered"}, {"Quantity", "Qty"}, "f1", "contains pass"},
        {{"Sub Order No.", "sub order"}, {"Sub Order No", "sub order"}, "f1", "any exact match before contains"},
        {{"Product", "Quantity"}, {"Sub Order No", "sub order"}, std::nullopt, "no match"},
        {{"a", "b", "c", "d", "Quantity"}, {"Quantity"}, std::nullopt, "line shorter than the column"},
        {{"Größe"}, {"GRÖSSE", "GRÖßE"}, std::nullopt, "only a-z are case-blind"},
        {{}, {"SKU"}, std::nullopt, "no headers"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileReaderService::TryGetField(fields, c.Headers, c.Aliases), c.Expected) << c.Why;
    }
}

}  // namespace

"""Small input folders for the compute-profit end-to-end tests, written at test time: orders
exports as CSV text, payment statements and price lists as workbooks written by openpyxl."""

import os

PAYMENT_HEADERS = ["Sub Order No", "Order Date", "Payment Date", "Supplier SKU", "Live Order Status",
                   "Quantity", "Final Settlement Amount", "Claims", "Recovery Reason", "Recovery"]
ADS_HEADERS = ["Deduction Duration", "Campaign ID", "Total Ads Cost"]
CSV_HEADER = "Sub Order No,Order Date,SKU,Size,Reason for Credit Entry,Quantity\n"


def payments_sheet(rows):
    """The "Order Payments" layout: a title row, the header row, a description row, then data."""
    return [["Order payments"], PAYMENT_HEADERS, ["as settled by the marketplace"]] + [list(r) for r in rows]


def ads_sheet(rows):
    """The "Ads Cost" layout: a title row, the header row, then data."""
    return [["Ads cost"], ADS_HEADERS] + [list(r) for r in rows]


def price_list(rows):
    return {"Sheet1": [["SKU", "Age/Size", "Product Price"]] + [list(r) for r in rows]}


def orders_csv(lines):
    return CSV_HEADER + "".join(line + "\n" for line in lines)


def base_path(ws, *parts):
    """A full path under the base directory as the program prints it."""
    return os.path.join(os.path.realpath(ws.base), *parts)


def looking_for_files(ws):
    return ("\nLooking for files in:\n"
            f" Order Files: {base_path(ws, 'Input', 'Order Files')}\n"
            f" Payment Files: {base_path(ws, 'Input', 'Payment Files')}\n"
            f" Data File:  {base_path(ws, 'Data')}\n\n")


def reading_one_statement(ws):
    """The transcript from the date prompts to the start of reading the one statement 111_pay.xlsx,
    in a run with the one-line orders export Orders_111.csv and the price list ProductPrice.xlsx."""
    return ("Enter Start Date (yyyy-MM-dd): Enter End Date (yyyy-MM-dd): " + looking_for_files(ws) +
            "Found 1 CSV files in Order Files folder\n"
            "Found 1 XLSX files in Payment Files folder\n"
            "Selected Product Price XLSX: ProductPrice.xlsx\n"
            "Reading CSV file: Orders_111.csv\n"
            "Read 1 rows from CSV.\n"
            "Reading XLSX file: 111_pay.xlsx\n")


SEPARATOR = "-" * 116 + "\n"
TABLE_HEADER = ("| Live Order Status         |    Total Orders |     Total Settlement |"
                "   Total Product Cost |               Profit |\n")


def table_line(status, count, settlement, cost, profit):
    return f"| {status:<25} | {count:>15} | {settlement:>20} | {cost:>20} | {profit:>20} |\n"


def summary_table(groups, total):
    """The console table: groups and the total line as tuples of already formatted texts."""
    return (SEPARATOR + TABLE_HEADER + SEPARATOR + "".join(table_line(*g) for g in groups) + SEPARATOR
            + table_line(*total) + SEPARATOR)


def read_sheet(path, name):
    """All rows of one sheet as lists of values, empty cells as ""."""
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    try:
        return [["" if v is None else v for v in row] for row in book[name].iter_rows(values_only=True)]
    finally:
        book.close()

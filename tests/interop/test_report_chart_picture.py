"""The report's charts as a seller sees them: LibreOffice prints the report to PDF with every sheet
on one page (so the Summary sheet is page 1, its table and the chart beside it; "Returns by
Product" page 7, "Monthly Trend" page 8), pdftoppm turns a page into pixels, and the pixels of the
bar colours are counted: profits drawn in one colour, losses in the other, returns and RTO in
theirs, none of a colour that has no bar.

The reports come from write_test_report (VENDARO_TOOLS, under VENDARO_WINE the Windows build's).
KEEP_PICTURES=DIR keeps the pictures."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from test_report_interop import ENV, GROUPS, MISSING, ROWS, TOTALS, description, write_report


def report_colour(bars, name):
    """A bar colour as its one home, src/services/report/ReportColors.h, gives it: (r, g, b)."""
    header = (Path(__file__).resolve().parents[2] / "src" / "services" / "report" / "ReportColors.h").read_text()
    rgb = int(re.search(bars + r"\{[^}]*\." + name + r" = 0x([0-9A-Fa-f]{6})", header).group(1), 16)
    return rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF


PROFIT = report_colour("Profit", "Bar")
LOSS = report_colour("Profit", "NegativeBar")
RETURNS = report_colour("Returns", "Bar")
RTO = report_colour("Rto", "Bar")
# How far a channel may stray from the colour: antialiasing only blends the edges.
TOLERANCE = 24
RESOLUTION = 96
# Each sheet on a single page, so that the first page is the whole Summary sheet.
PDF_FILTER = 'pdf:calc_pdf_Export:{"SinglePageSheets":{"type":"boolean","value":"true"}}'


def sheet_picture(report, folder, page):
    """The sheet on `page` as LibreOffice prints it: (width, height, RGB bytes), and the PPM file
    it was read from."""
    profile = Path(tempfile.mkdtemp(prefix="lo-picture-"))
    try:
        subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{profile}", "--convert-to",
                        PDF_FILTER, "--outdir", str(folder), str(report)],
                       env=ENV, capture_output=True, timeout=300, check=True)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    pdf = folder / f"{report.stem}.pdf"
    subprocess.run(["pdftoppm", "-f", str(page), "-l", str(page), "-r", str(RESOLUTION), "-singlefile", str(pdf),
                    str(folder / f"page{page}")], check=True, capture_output=True, timeout=120)
    picture = folder / f"page{page}.ppm"
    data = picture.read_bytes()
    # Binary PPM: "P6", width, height, the largest value (255), one white space, then the pixels.
    fields, position = [], 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[position + 1:], picture


def pixels_near(picture, colour):
    """How many pixels are within TOLERANCE of `colour` in every channel."""
    _, _, pixels, _ = picture
    red, green, blue = colour
    count = 0
    for i in range(0, len(pixels), 3):
        if (abs(pixels[i] - red) <= TOLERANCE and abs(pixels[i + 1] - green) <= TOLERANCE
                and abs(pixels[i + 2] - blue) <= TOLERANCE):
            count += 1
    return count


class ChartPictureTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="chart-picture-"))
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def picture(self, text, page=1):
        result, report = write_report(self.folder, text)
        self.assertEqual(result.returncode, 0, result.stderr)
        picture = sheet_picture(report, self.folder, page)
        keep = os.environ.get("KEEP_PICTURES")
        if keep:
            shutil.copy(picture[3], Path(keep) / f"{self.id().rsplit('.', 1)[-1]}.ppm")
        return picture

    def test_profits_and_losses_in_their_own_colours(self):
        # "Delivered" made a profit, "Return" and "Ads Cost" a loss.
        picture = self.picture(description(GROUPS, TOTALS, ROWS, MISSING))
        profit, loss = pixels_near(picture, PROFIT), pixels_near(picture, LOSS)
        self.assertGreater(profit, 500, "the profit bar is drawn")
        self.assertGreater(loss, 500, "the loss bars are drawn")
        # Two loss bars of 120.1 and 55.5 against one profit bar of 362.6: less red than blue.
        self.assertLess(loss, profit)

    def test_report_with_only_ads_cost_shows_one_loss_bar(self):
        picture = self.picture(description([("Ads Cost", 0, "0", "0", "-12.5")], ("0", "0", "-12.5")))
        self.assertGreater(pixels_near(picture, LOSS), 500, "the loss bar is drawn")
        self.assertEqual(pixels_near(picture, PROFIT), 0, "no profit, no profit bar")

    def test_returns_and_rto_side_by_side_in_their_own_colours(self):
        # One product returned once, one with one RTO line among six: a bar of each.
        picture = self.picture(description(GROUPS, TOTALS, ROWS, MISSING), page=7)
        self.assertGreater(pixels_near(picture, RETURNS), 300, "the returns bar is drawn")
        self.assertGreater(pixels_near(picture, RTO), 300, "the RTO bar is drawn")
        self.assertEqual((pixels_near(picture, PROFIT), pixels_near(picture, LOSS)), (0, 0))

    def test_months_profit_and_loss_in_the_summary_colours(self):
        # February lost 150, March earned 812.59.
        picture = self.picture(description(GROUPS, TOTALS, ROWS, MISSING), page=8)
        profit, loss = pixels_near(picture, PROFIT), pixels_near(picture, LOSS)
        self.assertGreater(loss, 500, "the loss bar is drawn")
        self.assertGreater(profit, loss, "the larger profit bar is drawn")
        self.assertEqual((pixels_near(picture, RETURNS), pixels_near(picture, RTO)), (0, 0))

    def test_empty_report_draws_the_charts_without_bars(self):
        for page in (7, 8):
            picture = self.picture(description(), page=page)
            self.assertEqual([pixels_near(picture, c) for c in (PROFIT, LOSS, RETURNS, RTO)], [0, 0, 0, 0])


if __name__ == "__main__":
    unittest.main()

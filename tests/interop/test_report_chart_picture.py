"""The Summary sheet's "Profit by status" chart as a seller sees it: LibreOffice prints the report
to PDF with every sheet on one page (so the Summary sheet is page 1, its table and the chart
beside it), pdftoppm turns that page into pixels, and the pixels of the two bar colours are
counted: profits drawn in one colour, losses in the other, none of a colour that has no bar.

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


def report_colour(name):
    """A colour of the profit chart as its one home, src/services/report/ReportColors.h, gives it: (r, g, b)."""
    header = (Path(__file__).resolve().parents[2] / "src" / "services" / "report" / "ReportColors.h").read_text()
    rgb = int(re.search(r"\." + name + r" = 0x([0-9A-Fa-f]{6})", header).group(1), 16)
    return rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF


PROFIT = report_colour("Bar")
LOSS = report_colour("NegativeBar")
# How far a channel may stray from the colour: antialiasing only blends the edges.
TOLERANCE = 24
RESOLUTION = 96
# Each sheet on a single page, so that the first page is the whole Summary sheet.
PDF_FILTER = 'pdf:calc_pdf_Export:{"SinglePageSheets":{"type":"boolean","value":"true"}}'


def summary_picture(report, folder):
    """The Summary sheet as LibreOffice prints it: (width, height, RGB bytes) of page 1, and the
    PPM file it was read from."""
    profile = Path(tempfile.mkdtemp(prefix="lo-picture-"))
    try:
        subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{profile}", "--convert-to",
                        PDF_FILTER, "--outdir", str(folder), str(report)],
                       env=ENV, capture_output=True, timeout=300, check=True)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    pdf = folder / f"{report.stem}.pdf"
    subprocess.run(["pdftoppm", "-f", "1", "-l", "1", "-r", str(RESOLUTION), "-singlefile", str(pdf),
                    str(folder / "summary")], check=True, capture_output=True, timeout=120)
    picture = folder / "summary.ppm"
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

    def picture(self, text):
        result, report = write_report(self.folder, text)
        self.assertEqual(result.returncode, 0, result.stderr)
        picture = summary_picture(report, self.folder)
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


if __name__ == "__main__":
    unittest.main()

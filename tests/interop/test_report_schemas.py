"""Every XML part of the workbooks we write, judged by the file format's own schemas (the ISO/IEC
29500-4 Transitional XSDs, the OPC schemas and the Dublin Core ones they import, kept in
schemas/, see SOURCE.md there): a full report (its three charts, both pivot tables, frozen and
filtered views), the empty report (charts without series) and a price list. The schema set is loaded offline: its imports that
name a web address are pointed at the local copies.

One departure from the published schemas, and only this one: sml.xsd declares the text element
<t> of a string item (CT_Rst, CT_RElt) as a plain string with no attributes, yet Excel itself
writes and reads xml:space="preserve" on it to keep leading and trailing spaces. That attribute,
with that value, on that element, is taken off before validating; nothing else is.

What a schema cannot say is checked here too: every count attribute equals the number of child
elements it counts, every relationship id and target resolves, every part has a content type, and
the items of each pivot cache field are unique without regard to letter case (Excel repairs a
cache whose items differ only in case).

The reports come from write_test_report (VENDARO_TOOLS, under VENDARO_WINE the Windows build's),
the price list from write_sample_workbook (Linux tools only)."""

import os
import posixpath
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile
from pathlib import Path

from lxml import etree

from test_report_interop import (ENV, GROUPS, MISSING, ROWS, TOTALS, WINE, description,  # noqa: E402
                                 write_report)

SCHEMAS = Path(__file__).resolve().parent / "schemas"
PRICE_LIST_WRITER = Path(os.environ.get("VENDARO_TOOLS", "build/tools")) / "write_sample_workbook"

SML = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELATIONSHIPS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PACKAGE_RELATIONSHIPS = "http://schemas.openxmlformats.org/package/2006/relationships"
CONTENT_TYPES = "http://schemas.openxmlformats.org/package/2006/content-types"
XML_SPACE = "{http://www.w3.org/XML/1998/namespace}space"

# The schema that judges each content type; a part of any other type fails the test.
SCHEMA_OF_TYPE = {
    "application/vnd.openxmlformats-package.relationships+xml": "opc-relationships.xsd",
    "application/vnd.openxmlformats-package.core-properties+xml": "opc-coreProperties.xsd",
    "application/vnd.openxmlformats-officedocument.extended-properties+xml": "shared-documentPropertiesExtended.xsd",
    "application/vnd.openxmlformats-officedocument.theme+xml": "dml-main.xsd",
    "application/vnd.openxmlformats-officedocument.drawing+xml": "dml-spreadsheetDrawing.xsd",
    "application/vnd.openxmlformats-officedocument.drawingml.chart+xml": "dml-chart.xsd",
}
SML_TYPE = re.compile(r"application/vnd\.openxmlformats-officedocument\.spreadsheetml\.[A-Za-z.]+\+xml")


def load_schemas():
    """{file name: XMLSchema}, loaded from a copy of schemas/ whose web imports point at local files."""
    folder = Path(tempfile.mkdtemp(prefix="ooxml-xsd-"))
    try:
        for source in SCHEMAS.glob("*.xsd"):
            text = source.read_text(encoding="utf-8")
            text = re.sub(r'schemaLocation="https?://[^"]*/([^/"]+\.xsd)"', r'schemaLocation="\1"', text)
            (folder / source.name).write_text(text, encoding="utf-8")
        names = set(SCHEMA_OF_TYPE.values()) | {"opc-contentTypes.xsd", "sml.xsd"}
        return {name: etree.XMLSchema(etree.parse(str(folder / name))) for name in names}
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def content_types(parts):
    """{part name: content type} from [Content_Types].xml, and the overrides naming no part."""
    root = etree.fromstring(parts["[Content_Types].xml"])
    defaults = {d.get("Extension").lower(): d.get("ContentType") for d in root.iter(f"{{{CONTENT_TYPES}}}Default")}
    overrides = {o.get("PartName"): o.get("ContentType") for o in root.iter(f"{{{CONTENT_TYPES}}}Override")}
    types, dangling = {}, [name for name in overrides if name[1:] not in parts]
    for name in parts:
        if name == "[Content_Types].xml":
            continue
        extension = name.rsplit(".", 1)[-1].lower()
        types[name] = overrides.get("/" + name, defaults.get(extension))
    return types, dangling


def without_preserved_space(root):
    """The part with xml:space="preserve" taken off SpreadsheetML <t> elements (see above)."""
    for text in root.iter(f"{{{SML}}}t"):
        if text.get(XML_SPACE) == "preserve":
            del text.attrib[XML_SPACE]
    return root


def count_mismatches(name, root):
    """Elements whose count attribute differs from their element children (a shared string
    table's count is the number of uses: its uniqueCount is compared instead)."""
    found = []
    for element in root.iter():
        if not isinstance(element.tag, str):
            continue
        attribute = "uniqueCount" if element.tag == f"{{{SML}}}sst" else "count"
        if element.get(attribute) is None:
            continue
        children = sum(1 for child in element if isinstance(child.tag, str))
        if int(element.get(attribute)) != children:
            found.append(f"{name}: <{etree.QName(element).localname} {attribute}=\"{element.get(attribute)}\"> "
                         f"has {children} children")
    return found


def relationship_problems(parts):
    """Relationship targets that are no part, duplicate ids, and r:id attributes naming no relationship."""
    problems = []
    for name, data in parts.items():
        if not name.endswith(".xml") or name == "[Content_Types].xml":
            continue
        folder, base = posixpath.split(name)
        rels_name = posixpath.join(folder, "_rels", base + ".rels")
        ids = set()
        if rels_name in parts:
            for rel in etree.fromstring(parts[rels_name]).iter(f"{{{PACKAGE_RELATIONSHIPS}}}Relationship"):
                if rel.get("Id") in ids:
                    problems.append(f"{rels_name}: id {rel.get('Id')} twice")
                ids.add(rel.get("Id"))
                target = posixpath.normpath(posixpath.join(folder, rel.get("Target")))
                if rel.get("TargetMode") != "External" and target not in parts:
                    problems.append(f"{rels_name}: {rel.get('Id')} -> {target}, no such part")
        for element in etree.fromstring(data).iter():
            for attribute, value in element.attrib.items():
                if attribute.startswith(f"{{{RELATIONSHIPS}}}") and value not in ids:
                    problems.append(f"{name}: {etree.QName(attribute).localname}=\"{value}\" names no relationship")
    package = etree.fromstring(parts["_rels/.rels"])
    for rel in package.iter(f"{{{PACKAGE_RELATIONSHIPS}}}Relationship"):
        if rel.get("Target").lstrip("/") not in parts:
            problems.append(f"_rels/.rels: {rel.get('Id')} -> {rel.get('Target')}, no such part")
    return problems


def case_blind_duplicates(name, root):
    """Shared items of a pivot cache field that are equal once letter case is ignored."""
    found = []
    for field in root.iter(f"{{{SML}}}cacheField"):
        seen = {}
        for item in field.iterfind(f"{{{SML}}}sharedItems/*"):
            key = (etree.QName(item).localname, (item.get("v") or "").casefold())
            if key in seen:
                found.append(f"{name}: field {field.get('name')!r} has {seen[key]!r} and {item.get('v')!r}")
            seen.setdefault(key, item.get("v"))
    return found


class SchemaTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.schemas = load_schemas()

    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="report-schemas-"))
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def assertValidPackage(self, path, expected_parts):
        """Judges every part of the package at `path`; returns how many XML parts were validated."""
        with zipfile.ZipFile(path) as book:
            parts = {name: book.read(name) for name in book.namelist()}
        self.assertEqual([part for part in expected_parts if part not in parts], [], "parts the package lacks")
        types, dangling = content_types(parts)
        self.assertEqual(dangling, [], "overrides naming no part")
        self.assertEqual([n for n, t in types.items() if t is None], [], "parts without a content type")
        problems = []
        for name, data in parts.items():
            content_type = "[Content_Types]" if name == "[Content_Types].xml" else types[name]
            schema_name = ("opc-contentTypes.xsd" if name == "[Content_Types].xml"
                           else "sml.xsd" if SML_TYPE.fullmatch(content_type) else SCHEMA_OF_TYPE.get(content_type))
            if schema_name is None:
                problems.append(f"{name}: no schema for {content_type}")
                continue
            root = without_preserved_space(etree.fromstring(data))
            schema = self.schemas[schema_name]
            if not schema.validate(root):
                problems += [f"{name} ({schema_name}) line {e.line}: {e.message}" for e in schema.error_log]
            problems += count_mismatches(name, root) + case_blind_duplicates(name, root)
        problems += relationship_problems(parts)
        self.assertEqual(problems, [])
        return len(parts)

    def test_full_report(self):
        result, path = write_report(self.folder, description(GROUPS, TOTALS, ROWS, MISSING))
        self.assertEqual(result.returncode, 0, result.stderr)
        validated = self.assertValidPackage(path, [
            "xl/charts/chart1.xml", "xl/charts/chart2.xml", "xl/charts/chart3.xml", "xl/drawings/drawing1.xml",
            "xl/drawings/drawing3.xml", "xl/pivotTables/pivotTable1.xml",
            "xl/pivotTables/pivotTable2.xml", "xl/pivotCache/pivotCacheDefinition1.xml", "xl/theme/theme1.xml",
            "docProps/core.xml", "docProps/app.xml"])
        self.assertGreaterEqual(validated, 25)

    def test_empty_report(self):
        result, path = write_report(self.folder, description())
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertValidPackage(path, ["xl/pivotTables/pivotTable2.xml", "xl/charts/chart2.xml", "docProps/core.xml"])

    @unittest.skipIf(WINE or not PRICE_LIST_WRITER.exists(), "write_sample_workbook is a Linux tool")
    def test_price_list(self):
        path = self.folder / "ProductPrice.xlsx"
        subprocess.run([str(PRICE_LIST_WRITER), "pricelist", str(path)], check=True, env=ENV, timeout=120)
        self.assertValidPackage(path, ["xl/worksheets/sheet1.xml", "docProps/core.xml"])

    def test_schemas_catch_what_they_should(self):
        """The judge can fail: the allowance, a misplaced element, a miscount, a dangling id and a
        case-blind twin."""
        result, path = write_report(self.folder, description(GROUPS, TOTALS, ROWS, MISSING))
        self.assertEqual(result.returncode, 0, result.stderr)
        with zipfile.ZipFile(path) as book:
            parts = {name: book.read(name) for name in book.namelist()}
        # The allowance is exactly xml:space="preserve" on <t>: the detail sheet needs it (texts with
        # edge spaces), and any other value is still refused.
        detail = etree.fromstring(parts["xl/worksheets/sheet2.xml"])
        self.assertFalse(self.schemas["sml.xsd"].validate(detail))
        self.assertTrue(self.schemas["sml.xsd"].validate(without_preserved_space(detail)))
        detail.find(f".//{{{SML}}}t").set(XML_SPACE, "default")
        self.assertFalse(self.schemas["sml.xsd"].validate(without_preserved_space(detail)))
        sheet = etree.fromstring(parts["xl/worksheets/sheet1.xml"])
        sheet.append(sheet.find(f"{{{SML}}}sheetData").__copy__())
        self.assertFalse(self.schemas["sml.xsd"].validate(sheet))
        styles = etree.fromstring(parts["xl/styles.xml"])
        styles.find(f"{{{SML}}}fonts").set("count", "7")
        self.assertTrue(count_mismatches("styles", styles))
        parts["xl/worksheets/sheet1.xml"] = parts["xl/worksheets/sheet1.xml"].replace(b'r:id="rId', b'r:id="rIdX')
        self.assertTrue(relationship_problems(parts))
        cache = etree.fromstring(parts["xl/pivotCache/pivotCacheDefinition1.xml"])
        items = next(f.find(f"{{{SML}}}sharedItems") for f in cache.iter(f"{{{SML}}}cacheField")
                     if f.find(f"{{{SML}}}sharedItems/{{{SML}}}s") is not None)
        twin = items.find(f"{{{SML}}}s").__copy__()
        twin.set("v", twin.get("v").swapcase())
        items.append(twin)
        self.assertTrue(case_blind_duplicates("cache", cache))


if __name__ == "__main__":
    unittest.main()

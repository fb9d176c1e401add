#!/usr/bin/env python3
"""Writes a small payment table as flat OpenDocument and has LibreOffice Calc
save it as .xls and .xlsx, so that the readers meet files a spreadsheet
application wrote, with a formula's result stored by Calc itself.

A one-time step on a developer's machine (needs soffice); the tests use the
committed workbooks and never run this:
    python3 tests/import/calc/make_calc_workbooks.py
"""
import pathlib
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <number:date-style style:name="N1"><number:day number:style="long"/><number:text>.</number:text>
   <number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
  <style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>
 </office:automatic-styles>
 <office:body><office:spreadsheet><table:table table:name="List1">
"""
TAIL = "</table:table></office:spreadsheet></office:body></office:document>\n"


def text(value):
    return f'<table:table-cell office:value-type="string"><text:p>{escape(value)}</text:p></table:table-cell>'


def number(value):
    return f'<table:table-cell office:value-type="float" office:value="{value}"/>'


def date(iso):
    return f'<table:table-cell table:style-name="ce1" office:value-type="date" office:date-value="{iso}"/>'


def formula(expression):
    # No stored value: Calc works the result out on loading and saves it.
    return f'<table:table-cell table:formula="of:={expression}"/>'


def empty():
    return "<table:table-cell/>"


# A payment table: the amount of the second payment is a formula.
ROWS = [
    [text("Datum placanja"), text("Opis"), text("Valuta"), text("Iznos"), text("Dokument"), text("Napomena")],
    [date("2024-03-05"), text("Predujam"), text("EUR"), number("1234.5"), text("UR-1/24"), text("Čakovec")],
    [date("2024-04-10"), text("Ostatak"), text("EUR"), formula("[.D2]*2+0.25"), text("UR-1/24"), empty()],
]


def fods(rows):
    body = "".join("<table:table-row>" + "".join(cells) + "</table:table-row>\n" for cells in rows)
    return HEAD + body + TAIL


def main():
    here = pathlib.Path(__file__).resolve().parent
    with tempfile.TemporaryDirectory() as scratch:
        source = pathlib.Path(scratch) / "uplate_calc.fods"
        source.write_text(fods(ROWS), encoding="utf-8")
        for target in ('xls:MS Excel 97', 'xlsx:Calc MS Excel 2007 XML'):
            subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{scratch}/profile",
                            "--convert-to", target, "--outdir", str(here), str(source)], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

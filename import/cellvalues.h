#pragma once

#include <QString>

// Cell values of both workbook formats as the program writes them.

// As many decimals as the value needs at a spreadsheet's fifteen significant
// digits, "," before them, no grouping: 7345.6700000000001 -> "7345,67",
// 12 -> "12", -0.5 -> "-0,5".
QString numberText(double value);

// The value rounded to cents as a spreadsheet shows it with two decimals:
// its fifteen significant digits first, then half away from zero, so that
// 2.675 (stored as 2.67499999...) is 2.68. Values beyond 2^53 cents, where a
// double holds no cents, are returned as they are.
double roundedToCentsAsShown(double value);

// A date serial number of the 1900 or the 1904 date system as dd.MM.yyyy,
// with " HH:mm:ss" when it has a time of day; a serial below 1 is a time only.
QString serialDateText(double serial, bool system1904);

// Whether a number format shows its number as a date or a time: the built-in
// date formats and custom codes with day, month-with-year, year, hour or
// second parts outside quotes and brackets.
bool isDateFormatId(int formatId);
bool isDateFormatCode(const QString &code);

// An error value as a spreadsheet shows it, by its BIFF code (0x2A "#N/A").
QString errorValueText(quint8 code);

// A spreadsheet's column letters: 0 -> "A", 27 -> "AB".
QString columnLetters(int column);
// "B7" for column 1, row 6.
QString cellName(int column, int row);

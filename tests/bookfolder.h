/*
 * Writes book files into a data folder for tests. writeBookBytes creates the folder, writes one
 * file's bytes and stops the test program if the file cannot be fully written. writeBookFolder
 * uses it to lay down four books named number_year_kind and two files whose names do not fit that
 * pattern. Each book's bytes join a size line ("columns,rows", counting the title row), a title
 * block such as kGoodsHead or kServicesHead, and cell lines of the form "column,row,text".
 */
#pragma once

#include "goodsbytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// A data folder of books of several companies, years and kinds, written as
// bytes. Company 100 "Metalka", 2025: a goods import book and a services
// book; company 100, 2024: a goods import book; company 205, 2025: a goods
// export book.
inline const QByteArray kServicesHead =
    "cw 0,40\r\ncw 1,80\r\ncw 2,150\r\ncw 3,120\r\ncw 4,120\r\ncw 5,100\r\ncw 6,120\r\ncw 7,60\r\ncw 8,150\r\n"
    "cw 9,120\r\ncw 10,150\r\n"
    "0,0,R. br.\r\n2,0,Oznaka i datum isprave\r\n3,0,Naziv tvrtke nerezidenta\r\n5,0,Ugovorena vrijednost posla\r\n"
    "8,0,Datum, iznos i na\xE8in izvr\x9A" "enog pla\xE6" "anja ili naplate\r\n";

// A goods import book of company 100, 2025, one payment case a row.
inline const QByteArray kPaymentCases =
    "14,10\r\n" + kGoodsHead
    + "0,1,1\r\n2,1,R-1/2025; 05.01.2025\r\n5,1,1.000,00 EUR\r\n8,1,10.02.2025; 1.000,00 EUR; virman\r\n"
      "0,2,2\r\n2,2,R-2/2025; 10.01.2025\r\n5,2,2.000,00 EUR\r\n"
      "8,2,10.02.2025; 500,00 EUR; virman\t\b15.03.2025; 300,00 EUR; gotovina\r\n"
      "0,3,3\r\n2,3,R-3/2025; 10.01.2025\r\n5,3,100,00 EUR\r\n8,3,10.02.2025; 150,00 EUR; virman\r\n"
      "0,4,4\r\n2,4,R-4/2025; 12.01.2025\r\n5,4,1.000,00 EUR\r\n8,4,10.02.2025; 1.100,00 USD; virman\r\n"
      "0,5,5\r\n2,5,R-5/2025; 01.03.2025\r\n5,5,3.000,00 EUR\r\n"
      "0,6,6\r\n2,6,R-6/2025; 01.03.2025\r\n8,6,10.02.2025; 10,00 EUR; virman\r\n"
      "0,7,7\r\n2,7,R-7/2025; 02.03.2025\r\n5,7,50,00 EUR\r\n8,7,20.03.2025; kompenzacija\r\n"
      "0,8,8\r\n2,8,R-8/2025; 03.03.2025\r\n5,8,0,30 EUR\r\n8,8,04.03.2025; 0,10 EUR; virman\t\b"
      "05.03.2025; 0,20 EUR; virman\r\n"
      "0,9,9\r\n2,9,R-9\r\n5,9,10,00 EUR\r\n";

// Failing here is fatal rather than a test failure, because every test that calls it depends on
// the files being on disk.
inline void writeBookBytes(const QString &folder, const QString &name, const QByteArray &bytes)
{
    // mkpath also creates missing parent folders, so callers may pass a folder that does not exist
    // yet.
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    // Comparing the written count with the size also catches a short write, not only a failed
    // open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

// The register as saved: company 100 of Čakovec, company 205.
inline const QByteArray kTwoCompanies =
    "5,3\r\ncw 0,64\r\ncw 1,120\r\ncw 2,120\r\ncw 3,120\r\ncw 4,120\r\n"
    "0,0,\x8A" "ifra\r\n1,0,Naziv\r\n2,0,Adresa\r\n3,0,Mjesto\r\n4,0,OIB\r\n"
    "0,1,100\r\n1,1,Metalka \xC8" "akovec d.o.o.\r\n3,1,\xC8" "akovec\r\n0,2,205\r\n1,2,Graz Export GmbH\r\n";

// The folder holds four books: company 100 has two 2025 books of different kinds and one 2024
// book, and company 205 has one 2025 book. The test that reads it can therefore tell companies,
// years and kinds apart.
inline void writeBookFolder(const QString &folder)
{
    // The "14,5" size line covers the title row and rows 1 to 4. Row 2's payment cell holds two
    // payments joined by "\t\b", the separator the register file also uses between the lines of
    // one cell. Row 3's amount is negative and its column 3 holds an upper-case text followed by
    // numbers.
    writeBookBytes(folder, QStringLiteral("100_2025_roba_uvoz_v_10.txt"),
                   "14,5\r\n" + kGoodsHead
                       + "0,1,1\r\n1,1,15.01.2025\r\n2,1,R-114/2025; 10.01.2025\r\n3,1,Metalka \xC8" "akovec d.o.o.\r\n"
                         "5,1,12.345,67 EUR\r\n"
                         "0,2,2\r\n2,2,R-115/2025; 12.01.2025\r\n3,2,Graz GmbH\r\n5,2,112.345,67 EUR\r\n"
                         "8,2,20.01.2025; 12.345,67 EUR; virman\t\b21.01.2025; 100,00 EUR; gotovina\r\n"
                         "0,3,3\r\n3,3,\xC8" "AKOVEC 1,1\r\n5,3,-12.345,67 EUR\r\n"
                         // Outside the rows the header names: no book shows it.
                         "3,5,Metalka \xC8" "akovec\r\n");
    // "11,3" matches the eleven column widths, cw 0 to cw 10, in kServicesHead, plus the title row
    // and two data rows.
    writeBookBytes(folder, QStringLiteral("100_2025_usluge_uvoz_v_10.txt"),
                   "11,3\r\n" + kServicesHead
                       + "0,1,7\r\n3,1,Beograd d.o.o.\r\n5,1,12.345,67 USD\r\n"
                         "0,2,8\r\n3,2,\x8A" "ibenik\r\n8,2,03.02.2025; 12.345,67 USD; gotovina\r\n");
    // Same company number and kind as the first book but a different year, so only the year part
    // of the name tells the two apart.
    writeBookBytes(folder, QStringLiteral("100_2024_roba_uvoz_v_10.txt"),
                   "14,2\r\n" + kGoodsHead + "0,1,1\r\n3,1,Zagreb \xE8" "akovec\r\n");
    // Column 6 holds text that mixes a number with words, rather than an amount cell like column
    // 5.
    writeBookBytes(folder, QStringLiteral("205_2025_roba_izvoz_v_10.txt"),
                   "14,2\r\n" + kGoodsHead + "0,1,4\r\n6,1,dug 12345,67 nije iznos\r\n");
    // Not books: their names name no kind.
    writeBookBytes(folder, QStringLiteral("valute.txt"), "EUR (978)\r\n");
    // The name follows the number_year pattern and the bytes start with a size line, but there is
    // no title block, so only the name keeps it out of the books.
    writeBookBytes(folder, QStringLiteral("100_2025_nepoznata_v_10.txt"), "14,2\r\n0,1,cakovec\r\n");
}

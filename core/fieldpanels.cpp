/*
 * Holds the fixed description of each book kind's entry panel and derives field names, titles and
 * column lookups from it. makePanels builds one PanelDef per kind: a field-name prefix, a panel
 * name, the columns in book order and the keyboard order of their fields. fieldPanels builds this
 * table once, and every other function reads it. A field's name is the prefix followed by its
 * 1-based column position and, for a sub-field of a composite, "_" and the sub-field's 1-based
 * position, so moving a column within a list renames its field.
 */
#include "fieldpanels.h"

#include "catalogue.h"

namespace {

using enum Input;

// The shared definitions below are reused by several panels; the position each panel gives them,
// not the definition, decides the field name, so kPartner is p_roba_3 in the p_roba_ panel and
// p_kredit_3 in the p_kredit_ panel.
const SubFieldDef kDocumentMark{Text, SubRole::DocumentMark};
const SubFieldDef kDocumentDate{Date, SubRole::DocumentDate};
const SubFieldDef kEntryNumber{Text, SubRole::EntryNumber};
const SubFieldDef kEntryYear{Year, SubRole::EntryYear};

const ColumnDef kEntryDate{Date, "Datum unosa podataka"};
const ColumnDef kDocument{Composite, "Oznaka i datum isprave", {kDocumentMark, kDocumentDate}};
const ColumnDef kPartner{Text, "Naziv tvrtke nerezidenta", {}, true};
const ColumnDef kPartnerCountry{Text, "Zemlja sjedišta nerezidenta", {}, true};
// Designated initializers set documentAmount while subFields and list keep their defaults;
// p_kredit_, p_depozit_ and p_promet_ lack this column and so have no document amount column.
const ColumnDef kContractValue{.input = Amount, .caption = "Ugovorena vrijednost posla", .documentAmount = true};
const ColumnDef kNote{Text, "Naznaka"};
const ColumnDef kCommission{Number, "Postotak provizije"};
// Three sub-fields with the payment date, amount and method roles; only the method keeps a
// remembered-value list, so in p_roba_, where this is column 8, listFieldNames yields p_roba_8_3.
const ColumnDef kPayments{Composite,
                           "Datum, iznos i način izvršenog plaćanja ili naplate",
                           {{Date, SubRole::PaymentDate}, {Amount, SubRole::PaymentAmount},
                            {Text, SubRole::PaymentMethod, true}}};
const ColumnDef kApproval{Text, "Oznaka i datum odobrenja ili rješenja"};
// Its sub-field roles let columnWithSubRole find this column wherever a panel places it: column 10
// in p_roba_, 9 in p_kredit_ and 4 in p_promet_.
const ColumnDef kEntryReference{Composite, "Oznaka rednog broja i godina unosa podataka", {kEntryNumber, kEntryYear}};

std::vector<PanelDef> makePanels()
{
    // Each tabOrder names every non-composite column by its number and each composite only through
    // its sub-fields: p_roba_ has 13 columns, four of them composites with 2, 3, 2 and 2
    // sub-fields, so 9 plain entries and 9 sub-field entries make its 18. p_kredit_'s columns 13
    // and 14 share a caption and differ by title. Its column 10 carries a second caption from
    // sub-field 2 on. p_depozit_'s columns 8 and 9 are composites of one sub-field, so their
    // fields are p_depozit_8_1 and p_depozit_9_1.
    return {
        {"p_roba_",
         "pn_roba",
         {kEntryDate, kDocument, kPartner, kPartnerCountry, kContractValue, kNote, kCommission, kPayments, kApproval,
          kEntryReference,
          {Composite, "Broj i datum jedinstvene car. deklaracije (JCD)", {{Text}, {Date}}},
          {Text, "Podaci o zemlji u koju se roba uvozi ili iz koje se roba izvozi", {}, true},
          {Text, "Podaci o zemlji podrijetla robe", {}, true}},
         {"1", "5", "3", "4", "2_1", "2_2", "10_1", "10_2", "6", "7", "9", "8_1", "8_2", "8_3", "11_1", "11_2", "13",
          "12"}},
        {"p_usluge_",
         "pn_usluge",
         {kEntryDate, kDocument, kPartner, kPartnerCountry, kContractValue, kNote, kCommission, kPayments, kApproval,
          kEntryReference},
         {"1", "5", "3", "4", "2_1", "2_2", "10_1", "10_2", "6", "7", "9", "8_1", "8_2", "8_3"}},
        {"p_kredit_",
         "pn_kredit",
         {kEntryDate,
          {Composite, "Datum i broj zaključenog ugovora o kreditu",
           {{Date, SubRole::DocumentDate}, {Text, SubRole::DocumentMark}}},
          kPartner, kPartnerCountry,
          {Amount, "Iznos kredita u valuti"},
          kNote, kPayments, kApproval, kEntryReference,
          {Composite, "Vrsta kredita", {{Text, SubRole::Plain, true}, {Text, SubRole::Plain, true}}, false,
           "Namjena kredita", 2},
          {Text, "Banka preko koje se koristi kredit", {}, true},
          {Date, "Datum prijenosa sredstava"},
          {Number, "Kamatna stopa i ukupna svota kamata", {}, false, nullptr, 0,
           "Kamatna stopa i ukupna svota kamata: kamatna stopa"},
          {Amount, "Kamatna stopa i ukupna svota kamata", {}, false, nullptr, 0,
           "Kamatna stopa i ukupna svota kamata: ukupna svota kamata"},
          {Composite, "Troškovi po kreditu", {{Number, SubRole::Plain, false, "%"}, {Amount}}},
          {Text, "Instrument osiguranja", {}, true},
          {Date, "Datum prijave kreditnog posla i transakcija po kreditu HNB"}},
         {"1", "5", "3", "4", "2_1", "2_2", "9_1", "9_2", "6", "8", "7_1", "7_2", "7_3", "11", "13", "14", "15_1",
          "15_2", "10_1", "10_2", "16", "12", "17"}},
        {"p_nekretnine_",
         "pn_nekretnine",
         {kEntryDate, kDocument, kPartner, kPartnerCountry, kContractValue, kNote, kCommission, kPayments, kApproval,
          kEntryReference, {Date, "Datum potvrde MF-PU o plaćenom porezu"}},
         {"1", "5", "3", "4", "2_1", "2_2", "10_1", "10_2", "6", "7", "9", "8_1", "8_2", "8_3", "11"}},
        {"p_osiguranje_",
         "pn_osiguranje",
         {kEntryDate, kDocument, kPartner, kPartnerCountry, kContractValue, kPayments, kApproval, kEntryReference},
         {"1", "5", "3", "4", "2_1", "2_2", "8_1", "8_2", "7", "6_1", "6_2", "6_3"}},
        {"p_papiri_",
         "pn_papiri",
         {kEntryDate, kDocument,
          {Text, "Naziv tvrtke nerezidenta (izdavatelj v. p.)", {}, true},
          {Text, "Zemlja sjedišta nerezidenta (izdavatelja v. p.)", {}, true},
          kContractValue, kNote, kCommission, kPayments, kApproval, kEntryReference,
          {Text, "Vrsta vrijednosnog papira", {}, true},
          {Text, "Bonitetna ocjena vrijednosnog papira", {}, true},
          {Text, "Skrbnička banka u Republici Hrvatskoj", {}, true},
          {Date, "Datum prijave posla HNB"}},
         {"1", "5", "3", "4", "2_1", "2_2", "10_1", "10_2", "6", "7", "9", "8_1", "8_2", "8_3", "14", "11", "13",
          "12"}},
        {"p_ulaganja_",
         "pn_ulaganja",
         {kEntryDate, kDocument, kPartner, kPartnerCountry, kContractValue, kPayments, kEntryReference,
          {Date, "Datum prijave izravnog ulaganja Hrvatskoj narodnoj banci"}},
         {"1", "5", "3", "4", "2_1", "2_2", "7_1", "7_2", "6_1", "6_2", "6_3", "8"}},
        {"p_kapital_",
         "pn_kapital",
         {kEntryDate, kDocument, kPartner, kPartnerCountry, kContractValue, kNote, kCommission, kPayments,
          kEntryReference},
         {"1", "5", "3", "4", "2_1", "2_2", "9_1", "9_2", "6", "7", "8_1", "8_2", "8_3"}},
        {"p_depozit_",
         "pn_depozit",
         {kEntryDate,
          {Composite, "Broj i datum ugovora o otvaranju računa",
           {{Text}, {Date},
            {Text, SubRole::Plain, true, nullptr, "Naziv tvrtke nerezidenta s kojim je sklopljen posao"},
            {Text, SubRole::Plain, true, nullptr, "Zemlja sjedišta nerezidenta s kojim je sklopljen posao"}},
           false, "Naziv i sjedište strane financijske institucije", 3},
          kPayments, kEntryReference,
          {Text, "Vrsta posla odnosno namjena za koju se otvara račun u inozemstvu", {}, true},
          {Text, "Broj otvorenog računa"},
          {Composite, "Rok i produženje roka na koji je račun otvoren",
           {{Text, SubRole::Plain, false, nullptr, "Rok i produženje roka na koji je račun otvoren"},
            {Text, SubRole::Plain, false, nullptr, "Produženje roka na koji je račun otvoren"},
            {Amount, SubRole::Plain, false, nullptr, "Odobreni iznos stanja sredstava na računu"}},
           false, "Odobreni iznos", 3},
          {Composite, "Datum dostave izvješća HNB",
           {{Date, SubRole::Plain, false, nullptr,
             "Datum dostave izvješća HNB\no stanju sredstava na računu u inozemstvu"}}},
          {Composite, "Datum povrata sredstava u zemlju",
           {{Date, SubRole::Plain, false, nullptr,
             "Datum dostave izvješća HNB\no stanju sredstava na računu u inozemstvu"}}},
          {Date, "Datum zatvaranja računa"},
          {Date, "Datum dostave obavijesti HNB"}},
         {"1", "6", "2_1", "2_2", "2_3", "2_4", "3_1", "3_2", "3_3", "4_1", "4_2", "7_1", "7_2", "7_3", "8_1", "9_1",
          "5", "10", "11"}},
        {"p_promet_",
         "pn_promet",
         {{Date, "Datum naplate"},
          {Amount, "Iznos naplate"},
          {Text, "Nalogodavatelj", {}, true},
          kEntryReference,
          {Date, "Datum izvršenog plaćanja"},
          {Amount, "Iznos izvršenog plaćanja"},
          {Text, "Korisnik naplate", {}, true}},
         {"1", "2", "3", "4_1", "4_2", "5", "6", "7"}},
    };
}

} // namespace

const std::vector<PanelDef> &fieldPanels()
{
    // A function-local static: the table is built on the first call, and each reference returned
    // points into it for the rest of the run.
    static const std::vector<PanelDef> panels = makePanels();
    return panels;
}

const PanelDef &panelFor(const BookKind &kind)
{
    // The BookKind's fieldPrefix must be one of the table's prefixes; no fallback panel exists,
    // and a prefix that matches none reaches Q_UNREACHABLE.
    for (const PanelDef &panel : fieldPanels())
        if (QLatin1String(panel.prefix) == QLatin1String(kind.fieldPrefix))
            return panel;
    Q_UNREACHABLE();
}

QString fieldName(const PanelDef &panel, int column)
{
    // column is 1-based, as the loops below pass c + 1: column 5 of p_roba_ is "p_roba_5".
    return QLatin1String(panel.prefix) + QString::number(column);
}

QString subFieldName(const PanelDef &panel, int column, int subField)
{
    // Column 8, sub-field 3 of p_roba_ gives "p_roba_8_3".
    return fieldName(panel, column) + QLatin1Char('_') + QString::number(subField);
}

QString columnTitle(const ColumnDef &column)
{
    // A title, where set, wins over the caption pair: p_kredit_'s column 13 yields its own title,
    // while its column 10 yields "Vrsta kredita; Namjena kredita".
    if (column.title)
        return QString::fromUtf8(column.title);
    if (column.secondCaption)
        return QString::fromUtf8(column.caption) + QStringLiteral("; ") + QString::fromUtf8(column.secondCaption);
    return QString::fromUtf8(column.caption);
}

int columnWithSubRole(const PanelDef &panel, SubRole role)
{
    // The first column in panel order with a sub-field of the role, as a 1-based number:
    // DocumentDate gives 2 in p_kredit_, whose composite puts the date before the mark, and
    // PaymentDate gives 0 in p_promet_, which has no payment composite.
    for (size_t c = 0; c < panel.columns.size(); ++c)
        for (const SubFieldDef &sub : panel.columns[c].subFields)
            if (sub.role == role)
                return int(c) + 1;
    return 0;
}

int documentAmountColumn(const PanelDef &panel)
{
    // Same 1-based numbering: 5 in each panel that has kContractValue, since all of them place it
    // fifth, and 0 in the three without it.
    for (size_t c = 0; c < panel.columns.size(); ++c)
        if (panel.columns[c].documentAmount)
            return int(c) + 1;
    return 0;
}

QStringList listFieldNames()
{
    QStringList names;
    for (const PanelDef &panel : fieldPanels()) {
        for (int c = 0; c < static_cast<int>(panel.columns.size()); ++c) {
            const ColumnDef &column = panel.columns[c];
            // A column's own list comes before those of its sub-fields, so names follow panel,
            // then column, then sub-field order; the prefix keeps equal columns of different
            // panels apart.
            if (column.list)
                names << fieldName(panel, c + 1);
            for (int s = 0; s < static_cast<int>(column.subFields.size()); ++s)
                if (column.subFields[s].list)
                    names << subFieldName(panel, c + 1, s + 1);
        }
    }
    return names;
}

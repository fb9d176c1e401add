/*
 * Fills a loaded print template from the book: column titles into named memos, region visibility
 * and placement chosen by the template's file name, right alignment for amount fields, and the
 * title block before printing. GetFieldValue then supplies each entry's values, limited to fields
 * 0 to 18. Every change goes through a lookup by name and kind, so a component the template lacks
 * is skipped without error.
 */
#include "bookreport.h"

#include "catalogue.h"
#include "textgrid.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Any field number above this gets an empty value from GetFieldValue.
constexpr int kLastValueField = 18;

// Each setter finds the component by name and kind and does nothing when the template has none, so
// a template with fewer memos than the book has columns drops the extra titles.
void setMemoText(Report &report, const QString &name, const QString &text)
{
    if (ReportComponent *memo = report.find(name, ComponentKind::Memo))
        memo->text = text;
}

void setLabelText(Report &report, const QString &name, const QString &text)
{
    if (ReportComponent *label = report.find(name, ComponentKind::Label))
        label->text = text;
}

void setRegionVisible(Report &report, const QString &name, bool visible)
{
    if (ReportComponent *region = report.find(name, ComponentKind::Region))
        region->visible = visible;
}

void placeBelow(Report &report, const QString &name, const QString &above)
{
    if (ReportComponent *region = report.find(name, ComponentKind::Region))
        region->below = above;
}

// A book of ten columns or fewer fits one title line and one entry line.
void keepFirstLines(Report &report, int columns)
{
    if (columns > 10)
        return;
    // Hides regions 6, 2 and 3, and sets region 7 below region 5 and region 4 below region 1
    // instead.
    setRegionVisible(report, QStringLiteral("ppRegion6"), false);
    placeBelow(report, QStringLiteral("ppRegion7"), QStringLiteral("ppRegion5"));
    setRegionVisible(report, QStringLiteral("ppRegion2"), false);
    setRegionVisible(report, QStringLiteral("ppRegion3"), false);
    placeBelow(report, QStringLiteral("ppRegion4"), QStringLiteral("ppRegion1"));
}

bool isCodeLetter(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

// "24.000,50 EUR" keeps its code on its line: the blank between a digit and
// a three-letter code becomes a no-break space.
QString joinedToCurrencyCodes(QString text)
{
    // The loop stops while three characters still follow the blank, so a code at the very end is
    // still seen. Example: "24.000,50 EUR" has 13 characters; the blank at 9 has a digit before it
    // and E, U, R after it, and 9 + 4 == 13 ends the text, so it is replaced.
    for (qsizetype at = 1; at + 3 < text.size(); ++at) {
        if (text[at] != u' ' || !text[at - 1].isDigit())
            continue;
        const bool code = isCodeLetter(text[at + 1]) && isCodeLetter(text[at + 2]) && isCodeLetter(text[at + 3]);
        // The code must end there: "5 EURO" keeps its blank because a letter follows, while "5
        // USD." gets the no-break space.
        const bool ends = at + 4 == text.size() || !(text[at + 4].isLetterOrNumber() || text[at + 4] == u'_');
        if (code && ends)
            text[at] = QChar(QChar::Nbsp);
    }
    return text;
}

void alignAmountsRight(QList<ReportComponent> &components, const ColumnMasks &masks)
{
    const QLatin1StringView prefix("Polje");
    for (ReportComponent &component : components) {
        // Children are walked first, so fields nested at any depth are aligned too.
        alignAmountsRight(component.children, masks);
        if (component.kind != ComponentKind::DataField || !component.field.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        bool isNumber = false;
        // The text after the prefix is read with toInt; only a field whose number parses, and
        // whose column the masks call an amount, is changed.
        const int column = QStringView(component.field).sliced(prefix.size()).toInt(&isNumber);
        if (isNumber && masks.isAmount(column))
            component.alignment = Qt::AlignRight | Qt::AlignTop;
    }
}

} // namespace

void rp_titlovi_vrt_grid_u_report(Report &report, const TextGrid &book)
{
    bool hasApproval = false;
    for (int column = 0; column < book.columnCount(); ++column) {
        QString title = book.cell(column, 0);
        // The match is case-sensitive and by substring, so any title containing the phrase is
        // replaced with the longer form.
        if (title.contains(QLatin1String("Oznaka i datum odobrenja"), Qt::CaseSensitive)) {
            title = QStringLiteral("Oznaka i datum odobrenja ili rješenja*");
            hasApproval = true;
        }
        setMemoText(report, QStringLiteral("rp_tt_") + QString::number(column), title);
    }
    // Blanking the label rp_tt_x removes the footnote text when no column needs it.
    if (!hasApproval)
        setLabelText(report, QStringLiteral("rp_tt_x"), QString());
}

void rp_titlovi_grid_u_report(Report &report, const TextGrid &book)
{
    for (int column = 0; column < book.columnCount(); ++column)
        setMemoText(report, QStringLiteral("rp_mm_") + QString::number(column), book.cell(column, 0));
}

void rp_regioni_visible(Report &report, int columns)
{
    for (int column = 0; column < columns; ++column)
        setRegionVisible(report, QStringLiteral("ppRegion") + QString::number(column), true);
}

bool loadReportTemplate(Report &report, const QString &path, const TextGrid &book, const ColumnMasks &masks,
                        QString &error)
{
    if (!report.load(path, error))
        return false;
    // Amount alignment is applied to every template before the file name decides the rest.
    alignAmountsRight(report.detail.components, masks);
    const QString name = QFileInfo(path).fileName();
    // Only the file name counts, not the folder. hrz_00.rtm shows one region per book column and
    // takes the unchanged titles into rp_mm_ memos; any other name gets rp_tt_ titles, and
    // vrt_00.rtm also keeps only the first lines for narrow books.
    if (name == QLatin1String("hrz_00.rtm")) {
        rp_regioni_visible(report, book.columnCount());
        rp_titlovi_grid_u_report(report, book);
        return true;
    }
    rp_titlovi_vrt_grid_u_report(report, book);
    if (name == QLatin1String("vrt_00.rtm"))
        keepFirstLines(report, book.columnCount());
    return true;
}

void rp_nkBeforePrint(Report &report, const TitleBlock &title)
{
    setLabelText(report, QStringLiteral("rp_nzv_drs"), title.name);
    setLabelText(report, QStringLiteral("rp_adr_drs"), title.address);
    setLabelText(report, QStringLiteral("rp_mjs_drs"), title.place);
    setMemoText(report, QStringLiteral("rp_nzv_knj"), title.bookLine);
    // The running header joins name and book line with a middle dot, while the document title uses
    // a dash.
    setMemoText(report, QStringLiteral("rp_tekuce_zaglavlje"), title.name + QStringLiteral(" · ") + title.bookLine);
    report.page.documentTitle = title.name + QStringLiteral(" - ") + title.bookLine;
}

QString GetFieldValue(const TextGrid &book, int row, const QString &field)
{
    const QLatin1StringView prefix("POLJE");
    if (!field.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    // Plain decimal digits only: "Polje05", "Polje+5" and "Polje 5" name no field.
    const QStringView digits = QStringView(field).sliced(prefix.size());
    // Accepts one or two digits without a leading zero: "polje7" gives 7 and "Polje18" gives 18,
    // "Polje05" and "Polje123" give nothing, and "Polje19" passes here but fails the range check
    // below.
    const bool plain = !digits.isEmpty() && digits.size() <= 2 && (digits.size() == 1 || digits[0] != u'0')
                       && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const int column = plain ? digits.toInt() : -1;
    if (column < 0 || column > kLastValueField)
        return {};
    // A row or column outside the book gives empty text instead of a read out of range.
    if (column >= book.columnCount() || row < 0 || row >= book.rowCount())
        return {};
    return joinedToCurrencyCodes(book.cell(column, row));
}

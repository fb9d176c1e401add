/*
 * Tests reading and writing amount text. stringBroj turns a loosely written number into the
 * dot-thousands, comma-decimals form with exactly two decimals. appendAmount writes that same form
 * after existing text, with an optional currency and an optional decimal mark decided for the
 * whole column. decimalEvidence tells which decimal mark a single text points to, and
 * formatAmountNumber formats a double. The local helper appended checks that appendAmount only
 * ever adds to its output and leaves it untouched when it refuses.
 */
#include "amounttext.h"
#include "localesupport.h"

#include <QTest>

namespace {

// The amount written after a text already there, as an imported row writes
// it; nothing when it is refused, which must leave the text as it was.
std::optional<QString> appended(const QString &text, QStringView currency)
{
    // The prefix stands for text already in the output, so the test can see whether appendAmount
    // touches what came before.
    const QString before = QStringLiteral("Iznos: ");
    QString out = before;
    const bool written = appendAmount(out, text, currency);
    // A damaged prefix, or output written despite a refusal, returns a marked string that no
    // expected amount equals, so the comparison fails and shows the bad output.
    if (!out.startsWith(before) || (!written && out != before))
        return QStringLiteral("pokvaren tekst: ") + out;
    // On success only the appended part is returned, without the prefix.
    return written ? std::optional<QString>(out.sliced(before.size())) : std::nullopt;
}

} // namespace

class TestAmountText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { addMachineLocaleRows(); }
    void init() { useMachineLocale(); }
    void normalisedAmounts_data();
    void normalisedAmounts();
    void notNumbers_data();
    void notNumbers();
    void columnDecimalMark_data();
    void columnDecimalMark();
    void evidenceOfOneText_data();
    void evidenceOfOneText();
    void twoDecimals_data();
    void twoDecimals();
};

void TestAmountText::normalisedAmounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("amount");

    QTest::newRow("empty") << "" << "0,00";
    // Blanks and no-break spaces between digit groups are dropped as thousands separators.
    QTest::newRow("blanks between thousands") << "1 234,5" << "1.234,50";
    QTest::newRow("no-break space between thousands") << QString("1\u00a0234,5") << "1.234,50";
    QTest::newRow("already written so") << "1.234,56" << "1.234,56";
    QTest::newRow("negative") << "-12,5" << "-12,50";
    QTest::newRow("decimal point") << "1234.56" << "1.234,56";
    // A single mark followed by three digits is taken as decimals here because the four-digit
    // whole part "1234" cannot be a leading thousands group; compare "1.234", which reads as a
    // thousand.
    QTest::newRow("three decimals after a long whole part") << "1234.500" << "1.234,50";
    QTest::newRow("single thousands dot") << "1.234" << "1.234,00";
    QTest::newRow("single thousands comma") << "12,345" << "12.345,00";
    // A zero whole part also makes three digits after the mark decimals: 0.500 is half, not five
    // hundred.
    QTest::newRow("three decimals after zero") << "0.500" << "0,50";
    QTest::newRow("comma thousands, point decimals") << "1,234.56" << "1.234,56";
    QTest::newRow("dot thousands, comma decimals") << "1.234.567,8" << "1.234.567,80";
    QTest::newRow("whole number") << "1234567" << "1.234.567,00";
    QTest::newRow("rounded to two decimals") << "0,126" << "0,13";
    // Minus one quadrillion is the largest magnitude accepted; one more is refused in notNumbers.
    QTest::newRow("largest amount") << "-1000000000000000" << "-1.000.000.000.000.000,00";
    QTest::newRow("thirteen whole digits and cents") << "9999999999999,99" << "9.999.999.999.999,99";
    QTest::newRow("fourteen whole digits, every cent kept") << "81506021583870,1" << "81.506.021.583.870,10";
    QTest::newRow("fourteen nines and cents") << "99999999999999,99" << "99.999.999.999.999,99";
    QTest::newRow("fifteen whole digits") << "-123456789012345.67" << "-123.456.789.012.345,67";
    // The double nearest 2.675 lies slightly below it, so rounding the double would give 2,67. The
    // expected 2,68 shows that rounding works on the decimal digits of the text.
    QTest::newRow("half cent rounded away from zero, not as a double holds it") << "2,6750" << "2,68";
    // Half a cent rounds away from zero on the negative side too, giving -0,01.
    QTest::newRow("negative half cent") << "-0,005" << "-0,01";
    QTest::newRow("several thousands dots") << "12.345.678" << "12.345.678,00";
    QTest::newRow("several thousands commas") << "1,000,000" << "1.000.000,00";
    // A result that is zero is written without a minus.
    QTest::newRow("negative zero has no sign") << "-0,00" << "0,00";
    QTest::newRow("leading zeros") << "+0000012,5" << "12,50";
    QTest::newRow("decimals alone") << ",5" << "0,50";
    QTest::newRow("mark at the end") << "5." << "5,00";
}

void TestAmountText::normalisedAmounts()
{
    QFETCH(QString, text);
    QFETCH(QString, amount);
    QCOMPARE(stringBroj(text), std::optional<QString>(amount));
    // An imported amount with its currency, whichever way it is read.
    QCOMPARE(appended(text, u"EUR"), std::optional<QString>(amount + QStringLiteral(" EUR")));
    // Without a currency the amount is still followed by a single blank.
    QCOMPARE(appended(text, QStringView()), std::optional<QString>(amount + u' '));
}

void TestAmountText::notNumbers_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("three blanks") << "   ";
    QTest::newRow("letters") << "abc";
    // A code after the number makes stringBroj refuse the text; codes are read by the amount-cell
    // helpers.
    QTest::newRow("currency after the number") << "12,50 EUR";
    QTest::newRow("two decimal commas") << "1,2,3";
    // The middle group "23" has two digits, so the dots cannot be thousands marks, and two decimal
    // marks are not allowed either.
    QTest::newRow("repeated marks not between groups of three") << "1.23.567";
    QTest::newRow("exponent") << "1e5";
    QTest::newRow("sign alone") << "-";
    QTest::newRow("mark alone") << ".";
    QTest::newRow("digits of another script") << QStringLiteral("\u0661\u0662\u0663");
    QTest::newRow("too large for a double") << "1" + QString(309, u'0');
    QTest::newRow("too large for a double, negative") << "-1" + QString(309, u'0');
    // One more than 1.000.000.000.000.000 exceeds the largest amount, so it is refused.
    QTest::newRow("beyond exact cents") << "1000000000000001";
}

void TestAmountText::notNumbers()
{
    QFETCH(QString, text);
    QCOMPARE(stringBroj(text), std::nullopt);
    // A refused text must also leave appendAmount's output unchanged, which appended checks.
    QCOMPARE(appended(text, u"EUR"), std::nullopt);
}

// A column's decided mark reads every cell alike; a cell that contradicts
// it is no amount rather than another number.
void TestAmountText::columnDecimalMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("amount"); // empty: refused

    // Once the column's mark is decided, three digits after it are decimals and get rounded, so
    // 1,125 and 1.125 both give 1,13.
    QTest::newRow("three decimals, comma") << "1,125" << "," << "1,13";
    QTest::newRow("three decimals, point") << "1.125" << "." << "1,13";
    // In a comma column a point can only separate thousands, so 1.125 is read as one thousand one
    // hundred and twenty-five.
    QTest::newRow("thousands point beside decimal comma") << "1.125" << "," << "1.125,00";
    QTest::newRow("thousands comma beside decimal point") << "123,456" << "." << "123.456,00";
    QTest::newRow("both marks") << "1.234,56" << "," << "1.234,56";
    QTest::newRow("several groups") << "12.345.678,9" << "," << "12.345.678,90";
    // The point must be a thousands mark in a comma column, but only two digits follow it, so the
    // cell is refused.
    QTest::newRow("a group of two is no thousands group") << "1.23" << "," << "";
    QTest::newRow("a point decimal in a comma column") << "1,234.5" << "," << "";
}

void TestAmountText::columnDecimalMark()
{
    QFETCH(QString, text);
    QFETCH(QString, mark);
    QFETCH(QString, amount);
    QString out;
    // With no currency and the column's mark, appendAmount must return true exactly when an amount
    // is expected and leave out empty when it refuses.
    QCOMPARE(appendAmount(out, text, std::nullopt, mark[0]), !amount.isEmpty());
    QCOMPARE(out, amount);
}

void TestAmountText::evidenceOfOneText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("evidence");

    // Evidence values are compared as ints so that the data column can be a plain int.
    QTest::newRow("whole") << "1234" << int(DecimalEvidence::NoMark);
    QTest::newRow("one decimal") << "0,5" << int(DecimalEvidence::Comma);
    QTest::newRow("two marks") << "1,234.56" << int(DecimalEvidence::Point);
    // Several points can only be thousands marks, which points to a decimal comma.
    QTest::newRow("several thousands points") << "1.000.000" << int(DecimalEvidence::Comma);
    // One mark followed by three digits fits both readings, so this text alone cannot decide the
    // column's mark.
    QTest::newRow("three digits after one mark") << "123,456" << int(DecimalEvidence::Either);
    QTest::newRow("zero before three decimals") << "0.500" << int(DecimalEvidence::Point);
    // A four-digit whole part cannot stand before a thousands mark, so the comma must be the
    // decimal mark.
    QTest::newRow("long whole part") << "1234,567" << int(DecimalEvidence::Comma);
    QTest::newRow("two decimal marks") << "1,2,3" << int(DecimalEvidence::NotANumber);
}

void TestAmountText::evidenceOfOneText()
{
    QFETCH(QString, text);
    QFETCH(int, evidence);
    QCOMPARE(int(decimalEvidence(text)), evidence);
}

void TestAmountText::twoDecimals_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << "0,00";
    QTest::newRow("below a thousand") << 999.5 << "999,50";
    QTest::newRow("a thousand") << 1000.0 << "1.000,00";
    QTest::newRow("millions") << -1234567.891 << "-1.234.567,89";
    // -0.001 rounds to zero and is written without a sign.
    QTest::newRow("negative that rounds to zero has no sign") << -0.001 << "0,00";
}

void TestAmountText::twoDecimals()
{
    QFETCH(double, number);
    QFETCH(QString, text);
    QCOMPARE(formatAmountNumber(number), text);
}

QTEST_APPLESS_MAIN(TestAmountText)
#include "tst_amounttext.moc"

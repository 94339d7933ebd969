/*
 * Checks conversions of text: form encoding, numbers, capitals, HTML to plain text, strict UTF-8
 * and the matching of typed words. Each test but formBodyKeepsFieldsApart is a pair: the _data
 * function fills a table of named rows, and the function of the same name runs once per row,
 * reading the columns through QFETCH. Column names and types must agree within a pair, since
 * QFETCH looks a column up by its variable's name. Rows are independent, and the one test that
 * changes global state, the locale, puts it back before comparing.
 */
#include "FormEncoding.h"
#include "HTMLText.h"
#include "NSString.h"
#include "NumberFormat.h"
#include "TextCase.h"
#include "TextMatch.h"

#include <QLocale>
#include <QtTest>

#include <clocale>
#include <cmath>

class TestText : public QObject
{
    Q_OBJECT
private slots:
    void formEncoding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("separators stay inside the field")
            << QStringLiteral("a&b=c+d%e f") << QStringLiteral("a%26b%3Dc%2Bd%25e%20f");
        QTest::newRow("accents as UTF-8 bytes")
            << QStringLiteral("città è") << QStringLiteral("citt%C3%A0%20%C3%A8");
        // Only letters and digits go unescaped in these rows; the marks that URLs usually leave
        // alone are escaped too, and the line break stays a single %0A.
        QTest::newRow("punctuation and line break")
            << QStringLiteral("a.b-c_d~\n") << QStringLiteral("a%2Eb%2Dc%5Fd%7E%0A");
        // One code point held as two UTF-16 units must become one four-byte sequence, not an
        // escape for each half.
        QTest::newRow("beyond the basic plane")
            << QStringLiteral("\U0001F600") << QStringLiteral("%F0%9F%98%80");
        QTest::newRow("empty") << QString() << QString();
    }
    void formEncoding()
    {
        QFETCH(QString, value);
        QFETCH(QString, encoded);
        QCOMPARE(FormEncoding::encode(value), encoded);
        QCOMPARE(FormEncoding::decode(encoded), value.isNull() ? QString(u""_qs) : value);
    }

    void formBodyKeepsFieldsApart()
    {
        const QByteArray body
            = FormEncoding::body({ { QStringLiteral("nome"), QStringLiteral("Anna & Co") },
                { QStringLiteral("testo"), QStringLiteral("x=1&y=2") } });
        // The & and = inside a value are escaped, so the only bare ones are the separators and a
        // reader can split the body again.
        QCOMPARE(body, QByteArray("nome=Anna%20%26%20Co&testo=x%3D1%26y%3D2"));
        // A plus decodes to a blank although encode() writes %20, and an escape cut short at the
        // end stays as it is.
        QCOMPARE(FormEncoding::decode(QStringLiteral("a+b%2")), QStringLiteral("a b%2"));
    }

    void printfFIgnoresTheLocale_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("expected");
        QTest::newRow("latitude") << 45.4642035 << 6 << QStringLiteral("45.464204");
        QTest::newRow("negative longitude") << -9.1393366 << 6 << QStringLiteral("-9.139337");
        QTest::newRow("large, no grouping") << 1234567.5 << 6 << QStringLiteral("1234567.500000");
        QTest::newRow("negative zero") << -0.0 << 6 << QStringLiteral("-0.000000");
        QTest::newRow("tiny negative") << -0.0000001 << 6 << QStringLiteral("-0.000000");
        QTest::newRow("version two decimals") << 1.1 << 2 << QStringLiteral("1.10");
        // 2.675 has no exact double; the stored value is slightly smaller, so this is no tie and
        // the result is 2.67 rather than 2.68.
        QTest::newRow("half rounds to even binary") << 2.675 << 2 << QStringLiteral("2.67");
        // 2.5 is exact in binary, so this is a true tie and goes to the even digit: 2, not 3. The
        // next row does the same with 0.125, giving 0.12.
        QTest::newRow("exact tie to even") << 2.5 << 0 << QStringLiteral("2");
        QTest::newRow("exact tie at two decimals") << 0.125 << 2 << QStringLiteral("0.12");
        QTest::newRow("large exact") << 1e22 << 2 << QStringLiteral("10000000000000000000000.00");
        QTest::newRow("infinity") << -qInf() << 6 << QStringLiteral("-inf");
    }
    void printfFIgnoresTheLocale()
    {
        QFETCH(double, value);
        QFETCH(int, precision);
        QFETCH(QString, expected);
        const QLocale saved;
        QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
        std::setlocale(LC_NUMERIC, "it_IT.UTF-8"); // where installed: C would write a comma
        const QString text = NumberFormat::printfF(value, precision);
        // Both locales go back before the comparison, because a failed QCOMPARE returns at once
        // and would leave Italian set for later tests. The snprintf() below also needs the C
        // locale for its decimal point.
        std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(saved);
        QCOMPARE(text, expected);
        char c[64];
        std::snprintf(c, sizeof c, "%.*f", precision, value);
        QCOMPARE(text, QString::fromLatin1(c));
    }

    void integerValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("trailing letters") << QStringLiteral("42abc") << 42;
        QTest::newRow("leading blank, minus") << QStringLiteral(" -7") << -7;
        QTest::newRow("plus") << QStringLiteral("+3") << 3;
        QTest::newRow("letters only") << QStringLiteral("abc") << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("saturates high") << QStringLiteral("99999999999") << INT_MAX;
        QTest::newRow("saturates low") << QStringLiteral("-99999999999") << INT_MIN;
        // 2147483648 is one more than INT_MAX, so the digits cannot be gathered in a positive int
        // and negated afterwards.
        QTest::newRow("int min exactly") << QStringLiteral("-2147483648") << INT_MIN;
        QTest::newRow("decimal part ignored") << QStringLiteral("12.9") << 12;
        QTest::newRow("sign alone") << QStringLiteral("-") << 0;
        // Blanks are skipped only before the sign; after it a digit must follow at once.
        QTest::newRow("space after sign") << QStringLiteral("- 5") << 0;
        QTest::newRow("tabs and newline") << QStringLiteral("\t\n 8") << 8;
    }
    void integerValue()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(NumberFormat::integerValue(text), value);
    }

    void floatValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("version") << QStringLiteral("1.10") << 1.1;
        QTest::newRow("trailing text") << QStringLiteral(" -2.5km") << -2.5;
        QTest::newRow("leading point") << QStringLiteral(".5") << 0.5;
        QTest::newRow("exponent") << QStringLiteral("2.5e3x") << 2500.0;
        // An e with no digits after it is no exponent, so reading ends at the 5.
        QTest::newRow("bare exponent letter") << QStringLiteral("5e") << 5.0;
        QTest::newRow("comma is not a decimal point") << QStringLiteral("3,7") << 3.0;
        QTest::newRow("letters") << QStringLiteral("abc") << 0.0;
        QTest::newRow("point alone") << QStringLiteral(".") << 0.0;
        QTest::newRow("overflow") << QStringLiteral("1e999") << qInf();
    }
    void floatValue()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(NumberFormat::floatValue(text), value);
    }

    void boolValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("value");
        QTest::newRow("YES") << QStringLiteral("YES") << true;
        QTest::newRow("true") << QStringLiteral(" true") << true;
        QTest::newRow("leading zeros then digit") << QStringLiteral("007") << true;
        QTest::newRow("zero") << QStringLiteral("0") << false;
        QTest::newRow("NO") << QStringLiteral("NO") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void boolValue()
    {
        QFETCH(QString, text);
        QFETCH(bool, value);
        QCOMPARE(NumberFormat::boolValue(text), value);
    }

    void capitalized_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Italian date")
            << QStringLiteral("lunedì 3 maggio") << QStringLiteral("Lunedì 3 Maggio");
        QTest::newRow("rest of a word in lower case")
            << QStringLiteral("MONDAY 3 mAY") << QStringLiteral("Monday 3 May");
        QTest::newRow("abbreviation with its point")
            << QStringLiteral("lun. 3 maggio") << QStringLiteral("Lun. 3 Maggio");
        // Only white space parts words here, so the a of anno and the e of est stay small.
        QTest::newRow("apostrophe and hyphen inside a word")
            << QStringLiteral("dell'anno sud-est") << QStringLiteral("Dell'anno Sud-est");
        QTest::newRow("tabs, line breaks and runs of blanks kept")
            << QStringLiteral("  gio\n4\tven ") << QStringLiteral("  Gio\n4\tVen ");
        QTest::newRow("accented first letter") << QStringLiteral("èra") << QStringLiteral("Èra");
        // U+10428 takes two UTF-16 units and has its capital at U+10400; upper-casing unit by unit
        // would leave it unchanged.
        QTest::newRow("beyond the basic plane")
            << QStringLiteral("\U00010428x") << QStringLiteral("\U00010400x");
        QTest::newRow("empty") << QString() << QString();
    }
    void capitalized()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TextCase::capitalized(text), expected);
    }

    void htmlPlainText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // References have to be decoded after the tags are cut out; the escaped b tag at the end
        // would otherwise be taken for a real tag and vanish.
        QTest::newRow("named, decimal and hex references")
            << QStringLiteral("Caf&eacute; &amp; bar &#233;&#xE8;&#X20AC; &lt;b&gt;")
            << QStringLiteral("Café & bar éè€ <b>");
        QTest::newRow("tags removed, spaces collapsed") << QStringLiteral(
            "  <b>Piazza</b>\n\t<i>del  Duomo</i> ") << QStringLiteral("Piazza del Duomo");
        // Neither the bare less-than sign nor the closing b tag in the string ends the script; its
        // own closing tag does. Tag names match in either case, and the pieces join with no blank
        // between them.
        QTest::newRow("script and style give no text") << QStringLiteral(
            "a<script type=\"text/javascript\">if (x < 1) { alert('</b>'); }</script>"
            "b<STYLE>p{color:red}</STYLE>c<!-- note -->d")
                                                       << QStringLiteral("abcd");
        QTest::newRow("unclosed script drops the rest")
            << QStringLiteral("vista<script>document.write('x')") << QStringLiteral("vista");
        // A paragraph's end and the next one's start together give one blank line, not two. Each
        // br is one line break, so the two in a row after tre make a blank line as well.
        QTest::newRow("line breaks and paragraphs")
            << QStringLiteral("<p>uno</p><p>due<br>tre<br/><br>quattro</p><div>cinque</div>")
            << QStringLiteral("uno\n\ndue\ntre\n\nquattro\n\ncinque");
        QTest::newRow("quoted > in an attribute") << QStringLiteral(
            "<a href=\"x\" title='a>b'>link</a> <img src=\"http://example.com/a.png\">")
                                                  << QStringLiteral("link");
        // A less-than sign followed by a blank opens no tag, and amp needs its semicolon to count
        // as a reference.
        QTest::newRow("lone < and & are text") << QStringLiteral("1 < 2 & 3 &unknown; &amp")
                                               << QStringLiteral("1 < 2 & 3 &unknown; &amp");
        // The no-break space must not become a plain blank. 150 and 146 are control codes in
        // Unicode but the en dash and the right single quote in windows-1252.
        QTest::newRow("nbsp kept, C1 references as windows-1252")
            << QStringLiteral("a&nbsp;b &#150; &#146;") << QStringLiteral("a\u00A0b \u2013 \u2019");
        // Zero, a lone surrogate and a number above 0x10FFFF each turn into one U+FFFD, so none is
        // lost silently.
        QTest::newRow("invalid code points")
            << QStringLiteral("&#0;&#xD800;&#99999999;") << QStringLiteral("\uFFFD\uFFFD\uFFFD");
        QTest::newRow("astral reference")
            << QStringLiteral("&#x1F600;") << QStringLiteral("\U0001F600");
        QTest::newRow("table cells apart")
            << QStringLiteral("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>")
            << QStringLiteral("a b\nc");
        // Both blanks survive, the CR LF pair becomes a single line feed, and the end of pre puts
        // d on a new line.
        QTest::newRow("pre keeps its lines")
            << QStringLiteral("<pre>a  b\r\nc</pre>d") << QStringLiteral("a  b\nc\nd");
        QTest::newRow("plain text unchanged")
            << QStringLiteral("Webcam Roma") << QStringLiteral("Webcam Roma");
    }
    void htmlPlainText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(HTMLText::plainText(html), text);
    }

    // Answers of the data service shown as they come: anything that is not
    // UTF-8 must give no text, never a guess with replacement characters.
    void strictUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << true << QString();
        QTest::newRow("ascii") << QByteArray("Segnalazione inviata con successo") << true
                               << QStringLiteral("Segnalazione inviata con successo");
        QTest::newRow("accents") << QByteArray("Localit\xc3\xa0 \xe2\x82\xac") << true
                                 << QString::fromUtf8("Località €");
        QTest::newRow("four bytes")
            << QByteArray("\xf0\x9f\x8c\xa7") << true << QString::fromUtf8("\xf0\x9f\x8c\xa7");
        QTest::newRow("bom dropped")
            << QByteArray("\xef\xbb\xbfok") << true << QStringLiteral("ok");
        QTest::newRow("latin-1 byte") << QByteArray("citt\xe0") << false << QString();
        // The literal is split because b is a hex digit and would be read as part of the \x80
        // escape.
        QTest::newRow("stray continuation") << QByteArray("a\x80"
                                                          "b")
                                            << false << QString();
        QTest::newRow("cut short at the end") << QByteArray("ok \xc3") << false << QString();
        // C0 AF would decode to 0x2F, the slash, which has a one-byte form; UTF-8 allows only the
        // shortest.
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false << QString();
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false << QString();
        // Would decode to 0x110000, the first value past the Unicode range.
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false << QString();
    }

    void strictUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(QString, text);
        const std::optional<QString> decoded = NSString::fromUTF8Data(bytes);
        QCOMPARE(decoded.has_value(), valid);
        // An invalid row has no text to look at, and the check above has already returned if a
        // valid one gave none.
        if (valid)
            QCOMPARE(*decoded, text);
    }

    void prefixOfAnyWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        const QString road = QStringLiteral("A22 Autostrada del Brennero (Brennero-Modena)");
        QTest::newRow("first word, other case") << road << QStringLiteral("a2") << true;
        QTest::newRow("a later word") << road << QStringLiteral("BRENN") << true;
        // A match may run on across blanks once it has started at a word.
        QTest::newRow("code and the start of the name")
            << road << QStringLiteral("a22 auto") << true;
        QTest::newRow("joined by a hyphen: the first place")
            << QStringLiteral("A11 Firenze-Mare") << QStringLiteral("firenze-m") << true;
        // The hyphen starts no word, so Mare is not found on its own; firenze-m above matches
        // because it starts at Firenze.
        QTest::newRow("joined by a hyphen: not the second")
            << QStringLiteral("A11 Firenze-Mare") << QStringLiteral("Mare") << false;
        QTest::newRow("inside a word") << road << QStringLiteral("strada") << false;
        QTest::newRow("longer than the word") << road << QStringLiteral("delle") << false;
        QTest::newRow("longer than the whole text")
            << QStringLiteral("A1 Sole") << QStringLiteral("A1 Sole e mare") << false;
        QTest::newRow("no accent typed") << QStringLiteral("Raccordo Città di Castello")
                                         << QStringLiteral("citta") << true;
        QTest::newRow("accent typed, none written")
            << QStringLiteral("Cittadella") << QStringLiteral("CITTÀ") << true;
        QTest::newRow("decomposed accent")
            << QStringLiteral("Forlì") << QStringLiteral("forlì") << true;
        // Case folding turns ß into ss, which lower-casing does not, and makes the text longer:
        // positions in the folded text are not those in the original.
        QTest::newRow("case folding beyond lower case")
            << QStringLiteral("Großglockner Straße") << QStringLiteral("STRASSE") << true;
        QTest::newRow("nothing alike") << road << QStringLiteral("xyz") << false;
    }
    void prefixOfAnyWord()
    {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        QCOMPARE(TextMatch::isPrefixOfAnyWord(text, typed), matches);
    }
};

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"

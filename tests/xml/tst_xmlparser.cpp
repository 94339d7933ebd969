/*
 * Checks the event-driven parser by writing its delegate callbacks down as lines of text and
 * comparing them with an expected list. A test sets a Recorder as the delegate, runs parse(), then
 * looks at the record, the return value and parserError(), which have to agree. Unlike the tree
 * reader, this parser decodes entities, so much of the code is about what expands, how far, and
 * which error ends a parse that goes too far. Events delivered before an error stay in the record,
 * so failing documents have expected events too.
 */
#include "NSXMLParser.h"

#include <QStringDecoder>
#include <QtTest>

namespace {

// Gives the codes names for the record, so that an expected row can say "error:NotWellFormed". The
// switch has no default, which lets a compiler warn when a code is added and not named here; until
// then such a code reads "?".
const char *codeName(NSXMLParserError::Code code)
{
    switch (code) {
    case NSXMLParserError::NoError:
        return "NoError";
    case NSXMLParserError::EmptyDocument:
        return "EmptyDocument";
    case NSXMLParserError::PrematureDocumentEnd:
        return "PrematureDocumentEnd";
    case NSXMLParserError::NotWellFormed:
        return "NotWellFormed";
    case NSXMLParserError::EntityExpansionLimit:
        return "EntityExpansionLimit";
    case NSXMLParserError::DelegateAborted:
        return "DelegateAborted";
    }
    return "?";
}

// Writes every callback as one line; runs of characters are joined, so that
// the record does not depend on how the reader splits a text.
class Recorder : public NSXMLParserDelegate
{
public:
    QStringList events;
    // Characters received since the last line was written. The callbacks for elements, errors and
    // the document's end call flush() first, which keeps text in its place among the other events.
    QString pending;
    int errors = 0;
    NSXMLParserError lastError;
    QString abortAt; // element name whose start aborts the parse
    // Counts the characters delivered, including those that are not kept in pending, so the size
    // checks see the true amount.
    qint64 charactersSeen = 0;

    // Writes the joined run as one quoted line, or nothing if there is none, so a further call is
    // harmless.
    void flush()
    {
        if (!pending.isEmpty())
            events << QStringLiteral("'%1'").arg(pending);
        pending.clear();
    }

    void parserDidStartDocument(NSXMLParser *) override { events << QStringLiteral("start"); }
    void parserDidEndDocument(NSXMLParser *) override
    {
        flush();
        events << QStringLiteral("end");
    }
    void parserDidStartElementNamespaceURIQualifiedNameAttributes(NSXMLParser *parser,
        const QString &name, const QString &uri, const QString &qName,
        const XMLAttributes &attrs) override
    {
        flush();
        QString e = QLatin1Char('<') + name;
        // The test is for null and not for empty: without namespace processing both strings are
        // null and the braces are left out. With it, <n:r> in urn:t is written "<r {urn:t}{n:r}>",
        // and an element in no namespace still shows as "{}{x}".
        if (!uri.isNull() || !qName.isNull())
            e += QStringLiteral(" {%1}{%2}").arg(uri, qName);
        // Name and value go into one arg() call, which fills both places at once; with two chained
        // calls a "%2" inside a name would be replaced as well.
        for (const XMLAttribute &a : attrs)
            e += QStringLiteral(" %1=%2").arg(a.name, a.value);
        events << e + QLatin1Char('>');
        // The element is recorded before the abort, so its start tag is the last event ahead of
        // the error. An empty abortAt matches no element name.
        if (name == abortAt)
            parser->abortParsing();
    }
    void parserDidEndElementNamespaceURIQualifiedName(
        NSXMLParser *, const QString &name, const QString &, const QString &) override
    {
        flush();
        events << QStringLiteral("</%1>").arg(name);
    }
    void parserFoundCharacters(NSXMLParser *, const QString &s) override
    {
        // Counted before the limit below. That limit is tested before appending, so pending may
        // pass 200 by the length of one piece; short texts are recorded whole.
        charactersSeen += s.size();
        // Huge inputs: keep the record small.
        if (pending.size() < 200)
            pending += s;
    }
    void parserParseErrorOccurred(NSXMLParser *, const NSXMLParserError &error) override
    {
        flush();
        ++errors;
        lastError = error;
        events << QStringLiteral("error:%1").arg(QLatin1String(codeName(error.code)));
    }
};

// Each level refers ten times to the one below, and lol1 to the plain "lol". In full, &lol9; would
// come to 10^9 copies, 3 x 10^9 characters, from a document of well under 2 KB.
QByteArray billionLaughs()
{
    QByteArray d = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        d += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            d += "&lol" + (i > 1 ? QByteArray::number(i - 1) : QByteArray()) + ";";
        d += "\">\n";
    }
    return d + "]>\n<lolz>&lol9;</lolz>";
}

// Few bytes, each reference within the per-entity limit, far too many of them.
QByteArray quadraticBlowup()
{
    // About 64 KB of input: one entity of 4000 characters and 20000 references of three bytes.
    // Expanded, the text alone would be 80 million characters. No entity contains another, so a
    // limit on nesting would not catch it.
    QByteArray d = "<!DOCTYPE r [<!ENTITY a \"" + QByteArray(4000, 'x') + "\">]><r v=\"&a;\">";
    for (int i = 0; i < 20000; ++i)
        d += "&a;";
    return d + "</r>";
}

} // namespace

class TestXmlParser : public QObject
{
    Q_OBJECT
private slots:
    void events_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("events");

        QTest::newRow("well-formed") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a=\"1\"><x>t</x><y/></r>\n")
                                     << true
                                     << QStringList { "start", "<r a=1>", "<x>", "'t'", "</x>",
                                            "<y>", "</y>", "</r>", "end" };
        // The order is neither alphabetical nor that of a hash, so a container that sorts or
        // scatters names would fail here. The empty value still appears, as "beta=".
        QTest::newRow("attributes keep document order")
            << QByteArray("<riga zeta=\"1\" alfa=\"2\" emme=\"3\" beta=\"\"/>") << true
            << QStringList { "start", "<riga zeta=1 alfa=2 emme=3 beta=>", "</riga>", "end" };
        // Decoding happens once: "&amp;amp;" gives "&amp;", not "&".
        QTest::newRow("entities are decoded")
            << QByteArray("<r v=\"a&amp;b &#233;&quot;\">&lt;&#233;&#xE8;&gt;&amp;amp;</r>") << true
            << QStringList { "start", "<r v=a&b é\">", "'<éè>&amp;'", "</r>", "end" };
        // Inside CDATA neither tags nor references are interpreted. The section joins the text
        // around it in the record because the recorder merges runs of characters.
        QTest::newRow("CDATA as characters")
            << QByteArray("<r>a<![CDATA[<b>&amp;</b>]]>c</r>") << true
            << QStringList { "start", "<r>", "'a<b>&amp;</b>c'", "</r>", "end" };
        QTest::newRow("comments and instructions report nothing")
            << QByteArray("<!-- head --><r><!-- in -->x<?pi data?>y</r><!-- tail -->") << true
            << QStringList { "start", "<r>", "'xy'", "</r>", "end" };
        // Blanks inside the root are delivered as characters, while those before and after it are
        // not.
        QTest::newRow("white space between elements is reported")
            << QByteArray("\n<r>\n  <x/>\n</r>\n") << true
            << QStringList { "start", "<r>", "'\n  '", "<x>", "</x>", "'\n'", "</r>", "end" };
        QTest::newRow("UTF-8 names and texts")
            << QByteArray("<citt\xc3\xa0 nome=\"Forl\xc3\xac\">Per\xc3\xb9</citt\xc3\xa0>") << true
            << QStringList { "start", "<città nome=Forlì>", "'Perù'", "</città>", "end" };
        QTest::newRow("prefixes kept without namespace processing")
            << QByteArray("<n:r xmlns:n=\"urn:t\"><n:x n:k=\"v\"/></n:r>") << true
            << QStringList { "start", "<n:r xmlns:n=urn:t>", "<n:x n:k=v>", "</n:x>", "</n:r>",
                   "end" };
        QTest::newRow("declared entity expands")
            << QByteArray(
                   "<!DOCTYPE r [<!ENTITY nome \"Tavrelo\">]><r t=\"&nome;\">&nome; &nome;</r>")
            << true << QStringList { "start", "<r t=Tavrelo>", "'Tavrelo Tavrelo'", "</r>", "end" };

        QTest::newRow("mismatched end tag")
            << QByteArray("<r><x>t</y></r>") << false
            << QStringList { "start", "<r>", "<x>", "'t'", "error:NotWellFormed" };
        // The "t" is missing from the expected events: text that the end of the document cuts off
        // is not delivered before the error.
        QTest::newRow("document ends inside")
            << QByteArray("<r><x>t") << false
            << QStringList { "start", "<r>", "<x>", "error:PrematureDocumentEnd" };
        QTest::newRow("document ends after the root's start tag")
            << QByteArray("<Tavrelo refresh=\"15\">") << false
            << QStringList { "start", "<Tavrelo refresh=15>", "error:PrematureDocumentEnd" };
        // With nothing but this short tag even the start event is missing, in contrast to the
        // longer start tag in the row above.
        QTest::newRow("document is one start tag")
            << QByteArray("<r>") << false << QStringList { "error:PrematureDocumentEnd" };
        QTest::newRow("empty") << QByteArray() << false << QStringList { "error:EmptyDocument" };
        // Blanks give the same error as no bytes at all, but the start event comes first here and
        // not in the empty row.
        QTest::newRow("white space only")
            << QByteArray(" \n\t ") << false << QStringList { "start", "error:EmptyDocument" };
        QTest::newRow("declaration only") << QByteArray("<?xml version=\"1.0\"?>") << false
                                          << QStringList { "start", "error:EmptyDocument" };
        QTest::newRow("plain text") << QByteArray("Service unavailable") << false
                                    << QStringList { "start", "error:NotWellFormed" };
        // The first root is reported in full before the second one ends the parse, so a delegate
        // may have received a complete element from a document that then fails.
        QTest::newRow("second root") << QByteArray(
            "<a/><b/>") << false << QStringList { "start", "<a>", "</a>", "error:NotWellFormed" };
        // XML predefines five entities and nbsp is not among them. The text before the reference
        // has already been delivered.
        QTest::newRow("undeclared entity")
            << QByteArray("<r>a&nbsp;b</r>") << false
            << QStringList { "start", "<r>", "'a'", "error:NotWellFormed" };
        QTest::newRow("unquoted attribute")
            << QByteArray("<r a=1/>") << false << QStringList { "start", "error:NotWellFormed" };
        // <br> is never closed, so </body> meets an open <br> and the mismatch ends the parse
        // after three start tags.
        QTest::newRow("HTML error page")
            << QByteArray("<html><body><br></body></html>") << false
            << QStringList { "start", "<html>", "<body>", "<br>", "error:NotWellFormed" };
    }

    void events()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, ok);
        QFETCH(QStringList, events);
        Recorder r;
        NSXMLParser parser(xml);
        parser.setDelegate(&r);
        QCOMPARE(parser.parse(), ok);
        // Writes out characters that no later event has flushed; without it they would be missing
        // from the comparison.
        r.flush();
        QCOMPARE(r.events, events);
        // A failed parse calls the error callback exactly once and a good one never does. The
        // return value and parserError() must tell the same story.
        QCOMPARE(r.errors, ok ? 0 : 1);
        QCOMPARE(parser.parserError().isError(), !ok);
        if (!ok)
            QVERIFY(!parser.parserError().localizedDescription.isEmpty());
    }

    void parsesAgainFromTheStart()
    {
        Recorder r;
        NSXMLParser parser("<r><x/></r>");
        parser.setDelegate(&r);
        QVERIFY(parser.parse());
        const QStringList first = r.events;
        // Cleared so that the second run can be compared by itself: the parser has to start again
        // at the first byte and repeat the same events.
        r.events.clear();
        QVERIFY(parser.parse());
        QCOMPARE(r.events, first);
    }

    void worksWithoutADelegate()
    {
        QVERIFY(NSXMLParser("<r/>").parse());
        // With no delegate to tell, the error must still be available from parserError().
        NSXMLParser bad("<r>");
        QVERIFY(!bad.parse());
        QCOMPARE(bad.parserError().code, NSXMLParserError::PrematureDocumentEnd);
    }

    void namespaceProcessing()
    {
        Recorder r;
        NSXMLParser parser("<n:r xmlns:n=\"urn:t\"><x a=\"1\"/></n:r>");
        // Set before parse(). The prefix then moves out of the name into the qualified name, and
        // the xmlns declaration is no longer listed among the attributes, as it is in the row that
        // keeps prefixes.
        parser.setShouldProcessNamespaces(true);
        parser.setDelegate(&r);
        QVERIFY(parser.parse());
        QCOMPARE(r.events,
            (QStringList { "start", "<r {urn:t}{n:r}>", "<x {}{x} a=1>", "</x>", "</r>", "end" }));
    }

    void wideEncodings()
    {
        // The same document in UTF-16 with a byte-order mark reads the same.
        QStringEncoder encoder(QStringConverter::Utf16LE);
        // The byte-order mark is added by hand because the encoder writes none by default.
        QByteArray xml
            = QByteArray("\xff\xfe") + encoder.encode(QStringLiteral("<città a=\"è\">ù</città>"));
        Recorder r;
        NSXMLParser parser(xml);
        parser.setDelegate(&r);
        QVERIFY(parser.parse());
        QCOMPARE(r.events, (QStringList { "start", "<città a=è>", "'ù'", "</città>", "end" }));
    }

    void abortStopsAtOnce()
    {
        Recorder r;
        r.abortAt = QStringLiteral("x");
        NSXMLParser parser("<r><a/><x/><b>t</b></r>");
        parser.setDelegate(&r);
        QVERIFY(!parser.parse());
        // Nothing follows the aborted start tag but the error: not its own end tag, nor <b>, nor
        // the end of the document. An abort thus counts as a failed parse with a code of its own.
        QCOMPARE(r.events,
            (QStringList { "start", "<r>", "<a>", "</a>", "<x>", "error:DelegateAborted" }));
        QCOMPARE(parser.parserError().code, NSXMLParserError::DelegateAborted);
        // Outside a parse it does nothing.
        r.abortAt.clear();
        r.events.clear();
        // Called between two parses, the abort must not be remembered: the next run has to reach
        // the document's end.
        parser.abortParsing();
        QVERIFY(parser.parse());
        QCOMPARE(r.events.last(), QStringLiteral("end"));
    }

    void errorPosition()
    {
        NSXMLParser parser("<r>\n<x>\n</y>\n</r>");
        QVERIFY(!parser.parse());
        QCOMPARE(parser.parserError().lineNumber, 3);
        QCOMPARE(parser.lineNumber(), 3);
    }

    void hostileInputStaysBounded_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("code");
        QTest::newRow("billion laughs")
            << billionLaughs() << int(NSXMLParserError::EntityExpansionLimit);
        QTest::newRow("quadratic blowup")
            << quadraticBlowup() << int(NSXMLParserError::EntityExpansionLimit);
        // The two entities refer to each other, so expansion would never end; this is reported
        // under the same code as too much expansion.
        QTest::newRow("recursive entity")
            << QByteArray("<!DOCTYPE r [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><r>&a;</r>")
            << int(NSXMLParserError::EntityExpansionLimit);
        // Here the parse succeeds: the reference to the external entity is passed over without an
        // error.
        QTest::newRow("external entity is not fetched")
            << QByteArray("<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>")
            << int(NSXMLParserError::NoError);
    }

    void hostileInputStaysBounded()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, code);
        Recorder r;
        NSXMLParser parser(xml);
        parser.setDelegate(&r);
        const bool ok = parser.parse();
        QCOMPARE(int(parser.parserError().code), code);
        QCOMPARE(ok, code == NSXMLParserError::NoError);
        // Text written in the document cannot have more characters than the document has bytes, so
        // whatever goes beyond that comes from entities and must fit in the budget.
        QVERIFY(r.charactersSeen <= xml.size() + NSXMLParser::kEntityExpansionBudget);
        r.flush();
        // On a Unix system the account file named by the external entity normally holds an entry
        // beginning with "root:", so finding that text would mean the file had been read.
        QVERIFY(!r.events.join(QLatin1Char('|')).contains(QLatin1String("root:")));
    }

    void deepAndLargeDocuments()
    {
        const int depth = 100000;
        QByteArray deep
            = QByteArray("<a>").repeated(depth) + "t" + QByteArray("</a>").repeated(depth);
        Recorder r;
        NSXMLParser parser(deep);
        parser.setDelegate(&r);
        QVERIFY(parser.parse());
        // One start and one end line for each of the 100000 elements, plus "start", the text "'t'"
        // and "end": 200003 lines.
        QCOMPARE(r.events.size(), 2 * depth + 3);

        QByteArray wide
            = "<r>" + QByteArray("<riga a=\"1\" b=\"&amp;\">x</riga>").repeated(200000) + "</r>";
        // Each of the 200000 rows uses the predefined &amp;, so a long ordinary document must not
        // run into the limit on entity expansion.
        NSXMLParser big(wide);
        QVERIFY(big.parse());
    }
};

QTEST_GUILESS_MAIN(TestXmlParser)
#include "tst_xmlparser.moc"

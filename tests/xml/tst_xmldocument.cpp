/*
 * Checks the tree reader from raw bytes to element handles: what text and attribute values look
 * like, how handles move between elements, and what is left after a failed parse. A document is
 * parsed by the constructor or by parse(), and root() then gives the handle from which the rest is
 * reached. The reader leaves entity references as written, in text and attributes alike, so
 * expected values here still contain them. Most tests hold one small document of their own; the
 * table-driven ones take theirs from the matching _data() method.
 */
#include "XMLDocument.h"

#include <QStringEncoder>
#include <QtTest>

namespace {

// Pre-order walk through firstChild()/nextSibling(), as the report walk goes.
void walk(const XMLElement &first, QStringList &out)
{
    // Siblings are handled by the loop and children by recursion, so stack use grows with nesting
    // depth. That suits the small document of navigation(); the very deep one further down is
    // walked by a plain loop. A null first element adds nothing.
    for (XMLElement e = first; !e.isNull(); e = e.nextSibling()) {
        out << e.name();
        walk(e.firstChild(), out);
    }
}

} // namespace

class TestXmlDocument : public QObject
{
    Q_OBJECT
private slots:
    void text_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QByteArray("<r>Sereno</r>") << "Sereno";
        // References stay as written, and &nbsp;, which XML does not predefine, does not make the
        // parse fail.
        QTest::newRow("entities left as written")
            << QByteArray("<r>a &amp; b &#233; &#xE8; &gt; &nbsp;</r>")
            << "a &amp; b &#233; &#xE8; &gt; &nbsp;";
        QTest::newRow("CDATA") << QByteArray("<r><![CDATA[<b>x</b> &amp;]]></r>")
                               << "<b>x</b> &amp;";
        QTest::newRow("comment skipped") << QByteArray("<r><!-- note -->dopo</r>") << "dopo";
        // text() ends at the first child element: "due" comes after <x/> and is left out.
        QTest::newRow("first run only") << QByteArray("<r>uno<x/>due</r>") << "uno";
        QTest::newRow("blanks kept around text")
            << QByteArray("<r>  ore 12 \n</r>") << "  ore 12 \n";
        // XML has a reader turn a carriage return and line feed into a single line feed.
        QTest::newRow("line ends normalised") << QByteArray("<r>a\r\nb</r>") << "a\nb";
        QTest::newRow("UTF-8") << QByteArray("<r>Citt\xc3\xa0 \xe2\x82\xac</r>") << "Città €";
        QTest::newRow("empty element") << QByteArray("<r/>") << "";
        // The "t" belongs to <x>; an element's text does not include that of its children.
        QTest::newRow("children only") << QByteArray("<r><x>t</x></r>") << "";
        // Blanks alone count as no text, although blanks next to real text are kept, as in the
        // "ore 12" row.
        QTest::newRow("white space only") << QByteArray("<r>\n  <x/>\n</r>") << "";
    }

    void text()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, text);
        XMLDocument doc(xml);
        QVERIFY(!doc.root().isNull());
        QCOMPARE(doc.root().text(), text);
        // QCOMPARE takes a null and an empty QString as equal, so this separate check is what
        // requires an existing element without text to answer an empty string that is not null.
        QVERIFY(!doc.root().text().isNull());
    }

    void attributes()
    {
        XMLDocument doc(QByteArray("<localita lid=\"5913\" nome=\"Forl\xc3\xac &amp; dintorni\" "
                                   "pid=\"\" z=\"&#233;&quot;\" a=\"1\" tab=\"x\ty\"/>"));
        const XMLElement e = doc.root();
        const XMLAttributes attrs = e.attributes();
        QCOMPARE(attrs.names(), (QStringList { "lid", "nome", "pid", "z", "a", "tab" }));
        // Attribute values keep their references just as text does, while the UTF-8 bytes are
        // decoded.
        QCOMPARE(attrs.value("nome"), QStringLiteral("Forlì &amp; dintorni"));
        QCOMPARE(attrs.value("z"), QStringLiteral("&#233;&quot;"));
        // A literal tab in an attribute value becomes a space, by XML's normalisation of attribute
        // values.
        QCOMPARE(attrs.value("tab"), QStringLiteral("x y"));
        // An attribute with an empty value and a missing one both compare equal to QString(), so
        // contains() is the way to tell "pid" from "nid".
        QVERIFY(attrs.contains("pid"));
        QCOMPARE(attrs.value("pid"), QString());
        QVERIFY(!attrs.contains("nid"));
        QCOMPARE(e.attribute("lid"), QStringLiteral("5913"));
        QCOMPARE(e.attribute("nid"), QString());
        QVERIFY(e.hasAttributes());
        QVERIFY(!XMLDocument(QByteArray("<r/>")).root().hasAttributes());
        QCOMPARE(attrs.toVariantMap().value("a").toString(), QStringLiteral("1"));
        QCOMPARE(attrs.toHash().size(), 6);

        // The byte reads see the same names and values, in the same order.
        XMLAttributes viaCursor;
        // The cursor hands out UTF-8 bytes, so names and values are converted before the
        // comparison. It tests false once past the last attribute, and is null from the start on a
        // null element.
        for (XMLAttributeCursor a = e.firstAttribute(); a; a.next())
            viaCursor.append({ QString::fromUtf8(a.name()), QString::fromUtf8(a.value()) });
        QCOMPARE(viaCursor, attrs);
        QCOMPARE(e.attributeCount(), 6);
        QCOMPARE(e.nameBytes(), QByteArrayView("localita"));
        QVERIFY(e.hasAttribute(QStringLiteral("pid")));
        QVERIFY(!e.hasAttribute(QLatin1StringView("nid")));
        QCOMPARE(e.attribute(QLatin1StringView("nome")), attrs.value("nome"));
        QVERIFY(XMLElement().firstAttribute().isNull());
    }

    void repeatedAttributeNameReadsTheLast()
    {
        // Not well-formed XML, but the tree takes it: reads agree on the last.
        const XMLElement e
            = XMLDocument(QByteArray("<simbolo c=\"1\" c=\"101\">Sole</simbolo>")).root();
        // Both copies stay in the list, so the size is 2, yet each lookup by name answers "101"
        // and not "1". The list, the element and the hash must not disagree here.
        QCOMPARE(e.attributes().size(), 2);
        QCOMPARE(e.attributes().value("c"), QStringLiteral("101"));
        QCOMPARE(e.attribute("c"), QStringLiteral("101"));
        QCOMPARE(e.attribute(QStringLiteral("c")), QStringLiteral("101"));
        QCOMPARE(e.attributes().toHash().value("c"), QStringLiteral("101"));
    }

    void navigation()
    {
        XMLDocument doc(QByteArray(
            "<?xml version=\"1.0\"?>\n<!-- report -->\n<Tavrelo refresh=\"15\">\n"
            "  testo <!-- c --> <?pi x?>\n"
            "  <localita lid=\"1\"/>\n"
            "  <gruppo><giorno numero=\"0\"/><![CDATA[x]]><giorno numero=\"1\"/></gruppo>\n"
            "  <testi><simbolo v=\"1\">Sole</simbolo></testi>\n"
            "</Tavrelo>\n"));
        // The declaration and the comment ahead of the root are passed over, and so is the white
        // space after it.
        const XMLElement root = doc.root();
        QCOMPARE(root.name(), QStringLiteral("Tavrelo"));
        QCOMPARE(root.attribute("refresh"), QStringLiteral("15"));
        QVERIFY(root.parent().isNull());
        QVERIFY(root.nextSibling().isNull());

        // The root starts with text, a comment and a processing instruction; firstChild() skips
        // them and lands on the first element.
        const XMLElement localita = root.firstChild();
        QCOMPARE(localita.name(), QStringLiteral("localita"));
        QCOMPARE(localita.parent(), root);
        QVERIFY(localita.firstChild().isNull());

        QStringList names;
        walk(root, names);
        // The two "giorno" entries are direct neighbours although a CDATA section stands between
        // them: nextSibling() steps from element to element.
        QCOMPARE(names,
            (QStringList {
                "Tavrelo", "localita", "gruppo", "giorno", "giorno", "testi", "simbolo" }));

        // Null handles answer empty things.
        const XMLElement none = localita.firstChild();
        QCOMPARE(none.name(), QString());
        QCOMPARE(none.text(), QString());
        QVERIFY(none.attributes().isEmpty());
        QVERIFY(none.firstChild().isNull());
        QVERIFY(none.nextSibling().isNull());
        QVERIFY(!none);
    }

    void unreadableDocumentHasNoRoot_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("white space") << QByteArray(" \n ");
        QTest::newRow("declaration only") << QByteArray("<?xml version=\"1.0\"?>");
        QTest::newRow("comment only") << QByteArray("<!-- nothing -->");
        QTest::newRow("plain text") << QByteArray("Service unavailable");
        QTest::newRow("unclosed") << QByteArray("<Tavrelo><localita lid=\"1\">");
        QTest::newRow("mismatched") << QByteArray("<a><b></a></b>");
        QTest::newRow("broken attribute") << QByteArray("<a b=\"1></a>");
        QTest::newRow("cut in a CDATA") << QByteArray("<a><![CDATA[x</a>");
    }

    void unreadableDocumentHasNoRoot()
    {
        QFETCH(QByteArray, xml);
        XMLDocument doc;
        // A failed parse has to show the same way through each access: parse() is false, the root
        // and document are null, and there is a message with an offset of 0 or more, even for
        // empty input. No partial tree is handed out, as the "unclosed" row shows with its two
        // readable start tags.
        QVERIFY(!doc.parse(xml));
        QVERIFY(doc.root().isNull());
        QVERIFY(doc.isNull());
        QVERIFY(!doc.errorString().isEmpty());
        QVERIFY(doc.errorOffset() >= 0);
    }

    void reparseReplacesTheTree()
    {
        XMLDocument doc(QByteArray("<a/>"));
        // A failed parse also drops the tree that was there, so <a/> cannot be mistaken for the
        // new content.
        QVERIFY(!doc.parse(QByteArray("<b")));
        QVERIFY(doc.root().isNull());
        QVERIFY(doc.parse(QByteArray("<c/>")));
        QCOMPARE(doc.root().name(), QStringLiteral("c"));
        // The message left by the failed parse is gone after a good one.
        QCOMPARE(doc.errorString(), QString());
        doc.clear();
        QVERIFY(doc.root().isNull());
    }

    void handlesOutliveTheDocument()
    {
        XMLElement child;
        {
            XMLDocument doc(QByteArray("<r><x k=\"v\">t</x></r>"));
            child = doc.root().firstChild();
            // The tree is dropped twice, by clear() and by the end of the scope. The handle has to
            // keep what it refers to alive, the parent included, since parent() is asked for
            // afterwards.
            doc.clear();
        }
        QCOMPARE(child.name(), QStringLiteral("x"));
        QCOMPARE(child.text(), QStringLiteral("t"));
        QCOMPARE(child.attribute("k"), QStringLiteral("v"));
        QCOMPARE(child.parent().name(), QStringLiteral("r"));
    }

    void otherEncodings()
    {
        QStringEncoder utf16(QStringConverter::Utf16LE);
        // The encoder writes no byte-order mark by default, so the two bytes FF FE are put in
        // front by hand; they tell the reader that this is little-endian UTF-16.
        const QByteArray wide
            = QByteArray("\xff\xfe") + utf16.encode(QStringLiteral("<r n=\"è\">città</r>"));
        XMLDocument a(wide);
        QCOMPARE(a.root().text(), QStringLiteral("città"));
        QCOMPARE(a.root().attribute("n"), QStringLiteral("è"));

        // The byte EC is "ì" in ISO-8859-1 but is not valid UTF-8 before a "<", so this text reads
        // correctly only if the declared encoding is followed.
        XMLDocument b(QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>Forl\xec</r>"));
        QCOMPARE(b.root().text(), QStringLiteral("Forlì"));
    }

    void entityDeclarationsAreNotExpanded()
    {
        // Nine levels of entities, each holding ten references to the level below. Expanded in
        // full, &lol9; would be 10^9 copies of "lol", or 3 x 10^9 characters. The reader keeps the
        // reference itself, both in the text and in the attribute, and does the same with the
        // external entity that names a local file.
        QByteArray bomb = "<!DOCTYPE lolz [<!ENTITY lol \"lol\">";
        for (int i = 1; i <= 9; ++i) {
            bomb += "<!ENTITY lol" + QByteArray::number(i) + " \"";
            for (int j = 0; j < 10; ++j)
                bomb += "&lol" + (i > 1 ? QByteArray::number(i - 1) : QByteArray()) + ";";
            bomb += "\">";
        }
        bomb
            += "<!ENTITY ext SYSTEM \"file:///etc/passwd\">]><lolz a=\"&lol9;\">&lol9;&ext;</lolz>";
        XMLDocument doc(bomb);
        QCOMPARE(doc.root().name(), QStringLiteral("lolz"));
        QCOMPARE(doc.root().text(), QStringLiteral("&lol9;&ext;"));
        QCOMPARE(doc.root().attribute("a"), QStringLiteral("&lol9;"));
    }

    void deepAndLargeDocuments()
    {
        // The descent is a loop because a recursive one would need 100000 stack frames. e trails c
        // by one step, so when c turns null e is the innermost element, the one that holds the
        // text.
        const int depth = 100000;
        XMLDocument deep(
            QByteArray("<a>").repeated(depth) + "t" + QByteArray("</a>").repeated(depth));
        XMLElement e = deep.root();
        int levels = 0;
        for (XMLElement c = e; !c.isNull(); c = c.firstChild()) {
            e = c;
            ++levels;
        }
        QCOMPARE(levels, depth);
        QCOMPARE(e.text(), QStringLiteral("t"));

        // The same check for breadth. Stepping to the next sibling has to stay cheap: a step that
        // searched from the first child would make this walk quadratic in the number of rows.
        const int rows = 200000;
        XMLDocument wide("<r>" + QByteArray("<riga a=\"1\"/>").repeated(rows) + "</r>");
        int count = 0;
        for (XMLElement c = wide.root().firstChild(); !c.isNull(); c = c.nextSibling())
            ++count;
        QCOMPARE(count, rows);
    }
};

QTEST_GUILESS_MAIN(TestXmlDocument)
#include "tst_xmldocument.moc"

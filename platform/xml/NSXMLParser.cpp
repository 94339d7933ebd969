#include "NSXMLParser.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>

struct NSXMLParser::Reader
{
    explicit Reader(const QByteArray &data)
        : xml(data)
    { }
    QXmlStreamReader xml;
};

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':') || c.unicode() >= 0x80;
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
}

bool isPredefined(QStringView name)
{
    return name == u"amp" || name == u"lt" || name == u"gt" || name == u"quot" || name == u"apos";
}

// Calls `onReference` with the name of each general entity reference
// ("&name;", not character references or the five predefined entities).
template <typename F> void forEachEntityReference(QStringView text, F onReference)
{
    const qsizetype n = text.size();
    for (qsizetype i = text.indexOf(QLatin1Char('&')); i >= 0 && i < n;
         i = text.indexOf(QLatin1Char('&'), i + 1)) {
        qsizetype j = i + 1;
        if (j >= n || !isNameStart(text[j]))
            continue;
        while (j < n && isNameChar(text[j]))
            ++j;
        if (j < n && text[j] == QLatin1Char(';')) {
            const QStringView name = text.sliced(i + 1, j - i - 1);
            if (!isPredefined(name))
                onReference(name);
        }
    }
}

// Bounds what the internal entities declared in a DTD can add to a document:
// (references in the document) x (the longest full expansion of a declared
// entity). Conservative: a reference inside a comment counts too.
class ExpansionBound
{
public:
    ExpansionBound(const QXmlStreamEntityDeclarations &decls, qint64 cap)
        : m_cap(cap)
    {
        for (const QXmlStreamEntityDeclaration &d : decls) {
            // External entities are never fetched, so they add nothing.
            if (d.systemId().isEmpty() && d.publicId().isEmpty())
                m_values.insert(d.name().toString(), d.value().toString());
        }
    }

    bool isEmpty() const { return m_values.isEmpty(); }

    qint64 longestExpansion()
    {
        qint64 longest = 0;
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            longest = std::max(longest, expanded(it.key(), 0));
        return longest;
    }

    qint64 cap() const { return m_cap; }

private:
    qint64 expanded(const QString &name, int depth)
    {
        if (auto it = m_memo.constFind(name); it != m_memo.constEnd())
            return *it;
        const auto value = m_values.constFind(name);
        if (value == m_values.constEnd())
            return 0;
        // A cycle or an absurd nesting is as bad as an endless expansion.
        if (depth > 64 || m_busy.contains(name))
            return m_cap;
        m_busy.insert(name);
        qint64 total = value->size();
        forEachEntityReference(*value, [&](QStringView ref) {
            total = std::min(m_cap, total + expanded(ref.toString(), depth + 1));
        });
        m_busy.remove(name);
        m_memo.insert(name, total);
        return total;
    }

    qint64 m_cap;
    QHash<QString, QString> m_values;
    QHash<QString, qint64> m_memo;
    QSet<QString> m_busy;
};

QString decodeWhole(const QByteArray &data)
{
    if (auto encoding = QStringConverter::encodingForData(data, u'<')) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(data);
    }
    // ASCII-compatible: every '&', name character below 0x80 and ';' keeps
    // its place; other bytes only ever lengthen a name, which counts anyway.
    // Zero bytes are dropped, so that a wide encoding without a byte-order
    // mark still shows its ASCII characters side by side.
    if (data.contains('\0')) {
        QByteArray narrow = data;
        narrow.replace('\0', QByteArray());
        return QString::fromLatin1(narrow);
    }
    return QString::fromLatin1(data);
}

// Whether the data hold the start of an element at all: the reader reports
// one only once it has read past it, so "<r>" alone ends before any element.
bool hasElementStart(const QByteArray &data)
{
    QByteArray narrow = data;
    narrow.replace('\0', QByteArray());
    for (qsizetype i = narrow.indexOf('<'); i >= 0 && i + 1 < narrow.size();
         i = narrow.indexOf('<', i + 1)) {
        const char next = narrow.at(i + 1);
        if (next != '?' && next != '!' && next != '/')
            return true;
    }
    return false;
}

} // namespace

NSXMLParser::NSXMLParser(const QByteArray &data)
    : m_data(data)
{ }

NSXMLParser::~NSXMLParser() = default;

void NSXMLParser::abortParsing()
{
    if (m_reader)
        m_aborted = true;
}

qint64 NSXMLParser::lineNumber() const
{
    return m_reader ? m_reader->xml.lineNumber() : m_error.lineNumber;
}

qint64 NSXMLParser::columnNumber() const
{
    return m_reader ? m_reader->xml.columnNumber() : m_error.columnNumber;
}

bool NSXMLParser::fail(NSXMLParserError::Code code, const QString &message)
{
    m_error.code = code;
    m_error.localizedDescription = message;
    if (m_reader) {
        m_error.lineNumber = m_reader->xml.lineNumber();
        m_error.columnNumber = m_reader->xml.columnNumber();
    }
    if (m_delegate)
        m_delegate->parserParseErrorOccurred(this, m_error);
    return false;
}

bool NSXMLParser::parse()
{
    if (m_reader)
        return false; // not from inside its own callbacks

    Reader reader(m_data);
    QXmlStreamReader &xml = reader.xml;
    xml.setNamespaceProcessing(m_processNamespaces);
    m_reader = &reader;
    m_aborted = false;
    m_error = NSXMLParserError();
    const auto done = qScopeGuard([this] { m_reader = nullptr; });

    // Decoding never makes a document longer (a character takes at least one
    // byte); only entity expansion does, and that is held to a budget.
    const qint64 budget = m_data.size() + kEntityExpansionBudget;
    qint64 delivered = 0;
    bool started = false;
    bool sawRoot = false;
    int depth = 0;

    const auto startDocument = [&] {
        if (!started) {
            started = true;
            if (m_delegate)
                m_delegate->parserDidStartDocument(this);
        }
    };
    const auto names = [&](QString &elementName, QString &uri, QString &qName) {
        if (m_processNamespaces) {
            elementName = xml.name().toString();
            uri = xml.namespaceUri().toString();
            qName = xml.qualifiedName().toString();
        } else {
            elementName = xml.qualifiedName().toString();
        }
    };

    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        switch (token) {
        case QXmlStreamReader::StartDocument:
            startDocument();
            break;
        case QXmlStreamReader::DTD: {
            ExpansionBound bound(xml.entityDeclarations(), budget + 1);
            if (!bound.isEmpty()) {
                const qint64 longest = bound.longestExpansion();
                qint64 total = 0;
                forEachEntityReference(decodeWhole(m_data),
                    [&](QStringView) { total = std::min(budget + 1, total + longest); });
                if (total > kEntityExpansionBudget)
                    return fail(NSXMLParserError::EntityExpansionLimit,
                        QStringLiteral("Entity references expand beyond the parser's limit."));
            }
            break;
        }
        case QXmlStreamReader::StartElement: {
            startDocument();
            sawRoot = true;
            ++depth;
            XMLAttributes attributes;
            const QXmlStreamAttributes attrs = xml.attributes();
            attributes.reserve(attrs.size());
            for (const QXmlStreamAttribute &a : attrs) {
                const QString value = a.value().toString();
                delivered += value.size();
                attributes.append(XMLAttribute {
                    m_processNamespaces ? a.name().toString() : a.qualifiedName().toString(),
                    value });
            }
            if (delivered > budget)
                return fail(NSXMLParserError::EntityExpansionLimit,
                    QStringLiteral("Entity references expand beyond the parser's limit."));
            if (m_delegate) {
                QString elementName, uri, qName;
                names(elementName, uri, qName);
                m_delegate->parserDidStartElementNamespaceURIQualifiedNameAttributes(
                    this, elementName, uri, qName, attributes);
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            if (m_delegate) {
                QString elementName, uri, qName;
                names(elementName, uri, qName);
                m_delegate->parserDidEndElementNamespaceURIQualifiedName(
                    this, elementName, uri, qName);
            }
            break;
        case QXmlStreamReader::Characters:
            if (depth == 0)
                break;
            if (xml.isCDATA()) {
                if (m_delegate)
                    m_delegate->parserFoundCDATA(this, xml.text().toUtf8());
            } else {
                delivered += xml.text().size();
                if (delivered > budget)
                    return fail(NSXMLParserError::EntityExpansionLimit,
                        QStringLiteral("Entity references expand beyond the parser's limit."));
                if (m_delegate)
                    m_delegate->parserFoundCharacters(this, xml.text().toString());
            }
            break;
        default:
            // Comments, processing instructions, the end of the document and
            // unresolved (external) entity references report nothing.
            break;
        }
        if (m_aborted)
            return fail(NSXMLParserError::DelegateAborted, QStringLiteral("Parsing aborted."));
    }

    if (xml.hasError()) {
        NSXMLParserError::Code code = NSXMLParserError::NotWellFormed;
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            code = sawRoot || hasElementStart(m_data) ? NSXMLParserError::PrematureDocumentEnd
                                                      : NSXMLParserError::EmptyDocument;
        return fail(code, xml.errorString());
    }
    if (!sawRoot)
        return fail(
            NSXMLParserError::EmptyDocument, QStringLiteral("The document has no root element."));
    if (m_delegate)
        m_delegate->parserDidEndDocument(this);
    return true;
}

#pragma once

#include "NSXMLParserError.h"
#include "XMLAttributes.h"

#include <QByteArray>
#include <QString>

class NSXMLParser;

// What an NSXMLParser reports while it reads. Every callback is optional: the
// defaults do nothing, except that a CDATA section is handed on as characters.
class NSXMLParserDelegate
{
public:
    virtual ~NSXMLParserDelegate() = default;

    virtual void parserDidStartDocument(NSXMLParser *parser);
    // Only after a parse that reached the end of a well-formed document.
    virtual void parserDidEndDocument(NSXMLParser *parser);

    // Without namespace processing (the default) `elementName` is the name as
    // written ("ns:riga") and `namespaceURI` and `qName` are null; with it,
    // the local name, its namespace and the qualified name. Attribute values
    // are decoded; the attributes come in document order.
    virtual void parserDidStartElementNamespaceURIQualifiedNameAttributes(NSXMLParser *parser,
        const QString &elementName, const QString &namespaceURI, const QString &qName,
        const XMLAttributes &attributes);
    virtual void parserDidEndElementNamespaceURIQualifiedName(NSXMLParser *parser,
        const QString &elementName, const QString &namespaceURI, const QString &qName);

    // A run of decoded characters, white space between elements included; one
    // text may come in several runs.
    virtual void parserFoundCharacters(NSXMLParser *parser, const QString &string);
    // A CDATA section's content as UTF-8; by default handed to
    // parserFoundCharacters().
    virtual void parserFoundCDATA(NSXMLParser *parser, const QByteArray &CDATABlock);

    // The parse stopped: not well-formed, over budget, or aborted by the
    // delegate. No further callback follows.
    virtual void parserParseErrorOccurred(NSXMLParser *parser, const NSXMLParserError &parseError);
};

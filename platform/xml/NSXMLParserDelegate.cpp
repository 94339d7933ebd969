/*
 * Empty bodies let a delegate override just the callbacks it needs; CDATA alone is passed on.
 */
#include "NSXMLParserDelegate.h"

void NSXMLParserDelegate::parserDidStartDocument(NSXMLParser *) { }

void NSXMLParserDelegate::parserDidEndDocument(NSXMLParser *) { }

void NSXMLParserDelegate::parserDidStartElementNamespaceURIQualifiedNameAttributes(
    NSXMLParser *, const QString &, const QString &, const QString &, const XMLAttributes &)
{ }

void NSXMLParserDelegate::parserDidEndElementNamespaceURIQualifiedName(
    NSXMLParser *, const QString &, const QString &, const QString &)
{ }

void NSXMLParserDelegate::parserFoundCharacters(NSXMLParser *, const QString &) { }

void NSXMLParserDelegate::parserFoundCDATA(NSXMLParser *parser, const QByteArray &CDATABlock)
{
    // The call is virtual, so a class that overrides parserFoundCharacters() gets CDATA text there
    // too, unless it overrides parserFoundCDATA() itself.
    parserFoundCharacters(parser, QString::fromUtf8(CDATABlock));
}

void NSXMLParserDelegate::parserParseErrorOccurred(NSXMLParser *, const NSXMLParserError &) { }

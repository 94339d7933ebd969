#pragma once

#include "NSXMLParserDelegate.h"
#include "NSXMLParserError.h"

#include <QByteArray>

// An event-driven XML parser over data in memory: parse() reads the whole
// document at once, calling the delegate as it goes, and answers whether the
// document was well-formed and read to its end.
//
// Entities: the five predefined ones and character references are decoded;
// entities declared in the document's DTD are expanded within limits (no
// single entity beyond a few thousand characters, and no more than a fixed
// budget beyond the document's own size altogether), so an entity bomb stops
// the parse with EntityExpansionLimit; external entities are never fetched.
//
// The parser must outlive its parse(): a delegate stops it with
// abortParsing(), never by destroying it from a callback.
class NSXMLParser
{
public:
    // Characters that entity expansion may add to a document's own size.
    static constexpr qint64 kEntityExpansionBudget = 1 << 20;

    explicit NSXMLParser(const QByteArray &data);
    ~NSXMLParser();
    NSXMLParser(const NSXMLParser &) = delete;
    NSXMLParser &operator=(const NSXMLParser &) = delete;

    NSXMLParserDelegate *delegate() const { return m_delegate; }
    void setDelegate(NSXMLParserDelegate *delegate) { m_delegate = delegate; }

    bool shouldProcessNamespaces() const { return m_processNamespaces; }
    void setShouldProcessNamespaces(bool on) { m_processNamespaces = on; }

    // Reads the data from the start. On failure the delegate gets one
    // parserParseErrorOccurred() and no parserDidEndDocument().
    bool parse();
    // Called from a delegate callback: the parse stops when the callback
    // returns, as a failure with DelegateAborted.
    void abortParsing();

    NSXMLParserError parserError() const { return m_error; }
    // Where the parser is (1-based line, 0-based column); during a callback,
    // the end of the token being reported.
    qint64 lineNumber() const;
    qint64 columnNumber() const;

private:
    struct Reader;
    bool fail(NSXMLParserError::Code code, const QString &message);

    QByteArray m_data;
    NSXMLParserDelegate *m_delegate = nullptr;
    bool m_processNamespaces = false;
    bool m_aborted = false;
    NSXMLParserError m_error;
    Reader *m_reader = nullptr; // only during parse()
};

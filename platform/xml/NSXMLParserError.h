#pragma once

#include <QString>

// Why an event-driven parse stopped.
struct NSXMLParserError
{
    enum Code {
        NoError = 0,
        EmptyDocument, // nothing but white space, or no root element
        PrematureDocumentEnd, // the data end inside the document
        NotWellFormed, // any other violation of XML (undeclared entity included)
        EntityExpansionLimit, // entity references expand beyond the parser's budget
        DelegateAborted, // the delegate called abortParsing()
    };

    Code code = NoError;
    QString localizedDescription;
    qint64 lineNumber = 0;
    qint64 columnNumber = 0;

    bool isError() const { return code != NoError; }
};

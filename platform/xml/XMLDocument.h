#pragma once

#include "XMLElement.h"

#include <QByteArray>
#include <QString>

#include <memory>

// An XML document parsed whole into an element tree (see XMLElement for what
// names, texts and values read as). Reading is lenient about what does not
// change the tree, but a document that is not well-formed, or has no root
// element, has no tree at all: root() is then null.
//
// Nothing is fetched or expanded: a DOCTYPE is skipped with its entity
// declarations, so neither external resources nor entity bombs are touched;
// the tree takes about as much memory as the text it comes from.
//
// Copies share one read-only tree; XMLElement handles keep it alive.
class XMLDocument
{
public:
    XMLDocument() = default;
    explicit XMLDocument(const QByteArray &data) { parse(data); }

    // Replaces the tree by that of `data` (UTF-8, or what its BOM or
    // declaration says). Answers whether the document has a root element.
    bool parse(const QByteArray &data);
    void clear();

    XMLElement root() const;
    bool isNull() const { return !m_doc; }

    // Why the last parse gave no tree, and the byte offset where it stopped;
    // empty and -1 after a good one.
    QString errorString() const { return m_error; }
    qint64 errorOffset() const { return m_errorOffset; }

private:
    std::shared_ptr<const pugi::xml_document> m_doc;
    QString m_error;
    qint64 m_errorOffset = -1;
};

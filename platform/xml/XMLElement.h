#pragma once

#include "XMLAttributes.h"

#include <QString>

#include <memory>

namespace pugi {
class xml_document;
struct xml_node_struct;
} // namespace pugi

// A handle on one element of an XMLDocument's tree. A handle keeps the tree
// it points into alive, so it stays valid after the document is cleared or
// gone. A null handle (past the last sibling, no child, no root) answers empty
// texts, no attributes and null handles.
//
// What an element reads as: names, texts and attribute values are the UTF-8
// of the document as written, character entities and references left as they
// are ("&amp;" stays "&amp;"); the text is the first character-data or CDATA
// section directly inside the element (the empty text when there is none);
// comments and processing instructions are not part of the tree.
class XMLElement
{
public:
    XMLElement() = default;

    bool isNull() const { return !m_node; }
    explicit operator bool() const { return m_node; }

    QString name() const;
    QString text() const;

    // Attributes in document order.
    XMLAttributes attributes() const;
    bool hasAttributes() const;
    // The value of one attribute; the empty text when absent.
    QString attribute(const QString &name) const;

    XMLElement firstChild() const; // first child element
    XMLElement nextSibling() const; // next sibling element
    XMLElement parent() const; // null for the root

    friend bool operator==(const XMLElement &a, const XMLElement &b)
    {
        return a.m_node == b.m_node;
    }

private:
    friend class XMLDocument;
    XMLElement(std::shared_ptr<const pugi::xml_document> doc, pugi::xml_node_struct *node);

    std::shared_ptr<const pugi::xml_document> m_doc;
    pugi::xml_node_struct *m_node = nullptr;
};

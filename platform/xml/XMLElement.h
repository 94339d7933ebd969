#pragma once

#include "XMLAttributes.h"

#include <QAnyStringView>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace pugi {
class xml_document;
struct xml_node_struct;
struct xml_attribute_struct;
} // namespace pugi

// A cursor over an element's attributes in document order that reads their
// names and values as the document's UTF-8 bytes, without copying them. It is
// valid while a handle on the element (or on its document) lives.
class XMLAttributeCursor
{
public:
    XMLAttributeCursor() = default;

    bool isNull() const { return !m_attribute; }
    explicit operator bool() const { return m_attribute; }

    QByteArrayView name() const;
    QByteArrayView value() const;
    // Moves to the next attribute; null after the last.
    void next();

private:
    friend class XMLElement;
    explicit XMLAttributeCursor(pugi::xml_attribute_struct *attribute)
        : m_attribute(attribute)
    { }

    pugi::xml_attribute_struct *m_attribute = nullptr;
};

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
    // The name as the document's bytes, without a copy; valid while a handle
    // on the element lives.
    QByteArrayView nameBytes() const;

    // Attributes in document order.
    XMLAttributes attributes() const;
    XMLAttributeCursor firstAttribute() const;
    bool hasAttributes() const;
    int attributeCount() const;
    // The value of one attribute (the last one of a repeated name); the
    // empty text when absent. Names are compared as they are written.
    QString attribute(QAnyStringView name) const;
    bool hasAttribute(QAnyStringView name) const;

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

// A handle is a shared pointer and a node pointer: lists may move it as bytes.
Q_DECLARE_TYPEINFO(XMLElement, Q_RELOCATABLE_TYPE);

/*
 * Reads a pugixml tree through small handles: a call wraps the stored raw pointer in a pugixml
 * object, asks it, and converts the answer. Null handles need no checks in the readers, because
 * pugixml answers a null node or attribute with empty strings and null objects. Navigation passes
 * m_doc on to the new handle, so the tree lives as long as some handle on it does; attribute
 * cursors hold no such share.
 */
#include "XMLElement.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

QString utf8(const pugi::char_t *s)
{
    return QString::fromUtf8(s);
}

QByteArrayView bytes(const pugi::char_t *s)
{
    // Points into the tree's own zero-terminated text, so the view is valid no longer than the
    // tree.
    return QByteArrayView(s, qsizetype(std::strlen(s)));
}

// The last attribute of `node` named `name`, or a null one.
pugi::xml_attribute lastNamed(pugi::xml_node node, QAnyStringView name)
{
    pugi::xml_attribute found;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        // The loop runs on after a match, so a later duplicate replaces an earlier one; the
        // comparison works across encodings without building a QString.
        if (QAnyStringView::equal(QUtf8StringView(bytes(a.name())), name))
            found = a;
    }
    return found;
}

pugi::xml_node nextElement(pugi::xml_node n)
{
    // n itself counts, so callers must step first: nextSibling() passes the following node, and a
    // text node there is skipped.
    while (n && n.type() != pugi::node_element)
        n = n.next_sibling();
    return n;
}

} // namespace

// A null node drops the share too, so an empty handle does not keep a tree alive.
XMLElement::XMLElement(std::shared_ptr<const pugi::xml_document> doc, pugi::xml_node_struct *node)
    : m_doc(node ? std::move(doc) : nullptr)
    , m_node(node)
{ }

QString XMLElement::name() const
{
    return utf8(pugi::xml_node(m_node).name());
}

QString XMLElement::text() const
{
    // child_value(): the first PCDATA or CDATA child; "" when there is none.
    return utf8(pugi::xml_node(m_node).child_value());
}

XMLAttributes XMLElement::attributes() const
{
    XMLAttributes out;
    for (pugi::xml_attribute a = pugi::xml_node(m_node).first_attribute(); a;
         a = a.next_attribute())
        out.append(XMLAttribute { utf8(a.name()), utf8(a.value()) });
    return out;
}

bool XMLElement::hasAttributes() const
{
    return bool(pugi::xml_node(m_node).first_attribute());
}

int XMLElement::attributeCount() const
{
    int count = 0;
    for (pugi::xml_attribute a = pugi::xml_node(m_node).first_attribute(); a;
         a = a.next_attribute())
        ++count;
    return count;
}

QString XMLElement::attribute(QAnyStringView name) const
{
    // The last one of a repeated name, as XMLAttributes::value() answers.
    return utf8(lastNamed(pugi::xml_node(m_node), name).value());
}

bool XMLElement::hasAttribute(QAnyStringView name) const
{
    return bool(lastNamed(pugi::xml_node(m_node), name));
}

XMLAttributeCursor XMLElement::firstAttribute() const
{
    return XMLAttributeCursor(pugi::xml_node(m_node).first_attribute().internal_object());
}

QByteArrayView XMLElement::nameBytes() const
{
    return bytes(pugi::xml_node(m_node).name());
}

QByteArrayView XMLAttributeCursor::name() const
{
    return bytes(pugi::xml_attribute(m_attribute).name());
}

QByteArrayView XMLAttributeCursor::value() const
{
    return bytes(pugi::xml_attribute(m_attribute).value());
}

void XMLAttributeCursor::next()
{
    m_attribute = pugi::xml_attribute(m_attribute).next_attribute().internal_object();
}

XMLElement XMLElement::firstChild() const
{
    return XMLElement(m_doc, nextElement(pugi::xml_node(m_node).first_child()).internal_object());
}

XMLElement XMLElement::nextSibling() const
{
    return XMLElement(m_doc, nextElement(pugi::xml_node(m_node).next_sibling()).internal_object());
}

XMLElement XMLElement::parent() const
{
    const pugi::xml_node p = pugi::xml_node(m_node).parent();
    // The root's parent is pugixml's document node, not an element, hence the type test.
    return XMLElement(m_doc, p.type() == pugi::node_element ? p.internal_object() : nullptr);
}

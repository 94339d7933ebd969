#include "XMLElement.h"

#include <pugixml.hpp>

namespace {

QString utf8(const pugi::char_t *s)
{
    return QString::fromUtf8(s);
}

pugi::xml_node nextElement(pugi::xml_node n)
{
    while (n && n.type() != pugi::node_element)
        n = n.next_sibling();
    return n;
}

} // namespace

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

QString XMLElement::attribute(const QString &name) const
{
    const QByteArray key = name.toUtf8();
    // The last one of a repeated name, as XMLAttributes::value() answers.
    QString found;
    for (pugi::xml_attribute a = pugi::xml_node(m_node).first_attribute(); a;
         a = a.next_attribute()) {
        if (key == a.name())
            found = utf8(a.value());
    }
    return found;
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
    return XMLElement(m_doc, p.type() == pugi::node_element ? p.internal_object() : nullptr);
}

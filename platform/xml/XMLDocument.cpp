#include "XMLDocument.h"

#include <pugixml.hpp>

namespace {

// pugixml's defaults (CDATA kept, end-of-line and attribute white space
// normalised, comments and processing instructions dropped) without the
// decoding of entity and character references: texts and values stay exactly
// as the document writes them.
constexpr unsigned kParseOptions = pugi::parse_default & ~pugi::parse_escapes;

} // namespace

bool XMLDocument::parse(const QByteArray &data)
{
    clear();
    auto doc = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result = doc->load_buffer(
        data.constData(), size_t(data.size()), kParseOptions, pugi::encoding_auto);
    if (!result) {
        m_error = QString::fromUtf8(result.description());
        m_errorOffset = result.offset;
        return false;
    }
    if (!doc->document_element()) {
        m_error = QStringLiteral("No document element");
        m_errorOffset = 0;
        return false;
    }
    m_doc = std::move(doc);
    return true;
}

void XMLDocument::clear()
{
    m_doc.reset();
    m_error.clear();
    m_errorOffset = -1;
}

XMLElement XMLDocument::root() const
{
    if (!m_doc)
        return XMLElement();
    return XMLElement(m_doc, m_doc->document_element().internal_object());
}

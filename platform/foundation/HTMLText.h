#pragma once

#include <QString>

// Text for display from a fragment of HTML, as a browser's text of the page
// would read: tags removed, character references decoded (named, "&#233;",
// "&#xE9;"), white space collapsed, line breaks for <br> and around blocks
// and paragraphs. Scripts, style sheets and comments give no text. Nothing is
// loaded: images and links are dropped, whatever they point at.
class HTMLText
{
public:
    static QString plainText(const QString &html);
};

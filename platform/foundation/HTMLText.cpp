/*
 * Reduces an HTML page to its readable text in one forward pass, without building a document tree.
 * plainText() walks an index through the input; readReference() and skipTagRest() tell it how far
 * to move, and the visible characters go to a TextBuilder. The builder does not write white space
 * and block breaks at once but keeps them pending until the next visible character, which is how
 * runs of them collapse. Unfinished markup does not stop the pass: it is either taken as text or
 * dropped up to the end of the input.
 */
#include "HTMLText.h"

#include <QHash>

#include <algorithm>

namespace {

// The names are stored without '&' and ';' and are case-sensitive: "Dagger" and "dagger" are
// different characters.
struct NamedEntity
{
    const char *name;
    char32_t code;
};

// The character entities of HTML 4 (and "apos"), the set that web pages and
// feeds use in practice.
// clang-format off
const NamedEntity kEntities[] = {
    {"AElig", 0xC6}, {"Aacute", 0xC1}, {"Acirc", 0xC2}, {"Agrave", 0xC0}, {"Alpha", 0x391},
    {"Aring", 0xC5}, {"Atilde", 0xC3}, {"Auml", 0xC4}, {"Beta", 0x392}, {"Ccedil", 0xC7},
    {"Chi", 0x3A7}, {"Dagger", 0x2021}, {"Delta", 0x394}, {"ETH", 0xD0}, {"Eacute", 0xC9},
    {"Ecirc", 0xCA}, {"Egrave", 0xC8}, {"Epsilon", 0x395}, {"Eta", 0x397}, {"Euml", 0xCB},
    {"Gamma", 0x393}, {"Iacute", 0xCD}, {"Icirc", 0xCE}, {"Igrave", 0xCC}, {"Iota", 0x399},
    {"Iuml", 0xCF}, {"Kappa", 0x39A}, {"Lambda", 0x39B}, {"Mu", 0x39C}, {"Ntilde", 0xD1},
    {"Nu", 0x39D}, {"OElig", 0x152}, {"Oacute", 0xD3}, {"Ocirc", 0xD4}, {"Ograve", 0xD2},
    {"Omega", 0x3A9}, {"Omicron", 0x39F}, {"Oslash", 0xD8}, {"Otilde", 0xD5}, {"Ouml", 0xD6},
    {"Phi", 0x3A6}, {"Pi", 0x3A0}, {"Prime", 0x2033}, {"Psi", 0x3A8}, {"Rho", 0x3A1},
    {"Scaron", 0x160}, {"Sigma", 0x3A3}, {"THORN", 0xDE}, {"Tau", 0x3A4}, {"Theta", 0x398},
    {"Uacute", 0xDA}, {"Ucirc", 0xDB}, {"Ugrave", 0xD9}, {"Upsilon", 0x3A5}, {"Uuml", 0xDC},
    {"Xi", 0x39E}, {"Yacute", 0xDD}, {"Yuml", 0x178}, {"Zeta", 0x396}, {"aacute", 0xE1},
    {"acirc", 0xE2}, {"acute", 0xB4}, {"aelig", 0xE6}, {"agrave", 0xE0}, {"alefsym", 0x2135},
    {"alpha", 0x3B1}, {"amp", 0x26}, {"and", 0x2227}, {"ang", 0x2220}, {"apos", 0x27},
    {"aring", 0xE5}, {"asymp", 0x2248}, {"atilde", 0xE3}, {"auml", 0xE4}, {"bdquo", 0x201E},
    {"beta", 0x3B2}, {"brvbar", 0xA6}, {"bull", 0x2022}, {"cap", 0x2229}, {"ccedil", 0xE7},
    {"cedil", 0xB8}, {"cent", 0xA2}, {"chi", 0x3C7}, {"circ", 0x2C6}, {"clubs", 0x2663},
    {"cong", 0x2245}, {"copy", 0xA9}, {"crarr", 0x21B5}, {"cup", 0x222A}, {"curren", 0xA4},
    {"dArr", 0x21D3}, {"dagger", 0x2020}, {"darr", 0x2193}, {"deg", 0xB0}, {"delta", 0x3B4},
    {"diams", 0x2666}, {"divide", 0xF7}, {"eacute", 0xE9}, {"ecirc", 0xEA}, {"egrave", 0xE8},
    {"empty", 0x2205}, {"emsp", 0x2003}, {"ensp", 0x2002}, {"epsilon", 0x3B5}, {"equiv", 0x2261},
    {"eta", 0x3B7}, {"eth", 0xF0}, {"euml", 0xEB}, {"euro", 0x20AC}, {"exist", 0x2203},
    {"fnof", 0x192}, {"forall", 0x2200}, {"frac12", 0xBD}, {"frac14", 0xBC}, {"frac34", 0xBE},
    {"frasl", 0x2044}, {"gamma", 0x3B3}, {"ge", 0x2265}, {"gt", 0x3E}, {"hArr", 0x21D4},
    {"harr", 0x2194}, {"hearts", 0x2665}, {"hellip", 0x2026}, {"iacute", 0xED}, {"icirc", 0xEE},
    {"iexcl", 0xA1}, {"igrave", 0xEC}, {"image", 0x2111}, {"infin", 0x221E}, {"int", 0x222B},
    {"iota", 0x3B9}, {"iquest", 0xBF}, {"isin", 0x2208}, {"iuml", 0xEF}, {"kappa", 0x3BA},
    {"lArr", 0x21D0}, {"lambda", 0x3BB}, {"lang", 0x2329}, {"laquo", 0xAB}, {"larr", 0x2190},
    {"lceil", 0x2308}, {"ldquo", 0x201C}, {"le", 0x2264}, {"lfloor", 0x230A}, {"lowast", 0x2217},
    {"loz", 0x25CA}, {"lrm", 0x200E}, {"lsaquo", 0x2039}, {"lsquo", 0x2018}, {"lt", 0x3C},
    {"macr", 0xAF}, {"mdash", 0x2014}, {"micro", 0xB5}, {"middot", 0xB7}, {"minus", 0x2212},
    {"mu", 0x3BC}, {"nabla", 0x2207}, {"nbsp", 0xA0}, {"ndash", 0x2013}, {"ne", 0x2260},
    {"ni", 0x220B}, {"not", 0xAC}, {"notin", 0x2209}, {"nsub", 0x2284}, {"ntilde", 0xF1},
    {"nu", 0x3BD}, {"oacute", 0xF3}, {"ocirc", 0xF4}, {"oelig", 0x153}, {"ograve", 0xF2},
    {"oline", 0x203E}, {"omega", 0x3C9}, {"omicron", 0x3BF}, {"oplus", 0x2295}, {"or", 0x2228},
    {"ordf", 0xAA}, {"ordm", 0xBA}, {"oslash", 0xF8}, {"otilde", 0xF5}, {"otimes", 0x2297},
    {"ouml", 0xF6}, {"para", 0xB6}, {"part", 0x2202}, {"permil", 0x2030}, {"perp", 0x22A5},
    {"phi", 0x3C6}, {"pi", 0x3C0}, {"piv", 0x3D6}, {"plusmn", 0xB1}, {"pound", 0xA3},
    {"prime", 0x2032}, {"prod", 0x220F}, {"prop", 0x221D}, {"psi", 0x3C8}, {"quot", 0x22},
    {"rArr", 0x21D2}, {"radic", 0x221A}, {"rang", 0x232A}, {"raquo", 0xBB}, {"rarr", 0x2192},
    {"rceil", 0x2309}, {"rdquo", 0x201D}, {"real", 0x211C}, {"reg", 0xAE}, {"rfloor", 0x230B},
    {"rho", 0x3C1}, {"rlm", 0x200F}, {"rsaquo", 0x203A}, {"rsquo", 0x2019}, {"sbquo", 0x201A},
    {"scaron", 0x161}, {"sdot", 0x22C5}, {"sect", 0xA7}, {"shy", 0xAD}, {"sigma", 0x3C3},
    {"sigmaf", 0x3C2}, {"sim", 0x223C}, {"spades", 0x2660}, {"sub", 0x2282}, {"sube", 0x2286},
    {"sum", 0x2211}, {"sup", 0x2283}, {"sup1", 0xB9}, {"sup2", 0xB2}, {"sup3", 0xB3},
    {"supe", 0x2287}, {"szlig", 0xDF}, {"tau", 0x3C4}, {"there4", 0x2234}, {"theta", 0x3B8},
    {"thetasym", 0x3D1}, {"thinsp", 0x2009}, {"thorn", 0xFE}, {"tilde", 0x2DC}, {"times", 0xD7},
    {"trade", 0x2122}, {"uArr", 0x21D1}, {"uacute", 0xFA}, {"uarr", 0x2191}, {"ucirc", 0xFB},
    {"ugrave", 0xF9}, {"uml", 0xA8}, {"upsih", 0x3D2}, {"upsilon", 0x3C5}, {"uuml", 0xFC},
    {"weierp", 0x2118}, {"xi", 0x3BE}, {"yacute", 0xFD}, {"yen", 0xA5}, {"yuml", 0xFF},
    {"zeta", 0x3B6}, {"zwj", 0x200D}, {"zwnj", 0x200C},
};
// clang-format on

const QHash<QString, char32_t> &entityTable()
{
    // Built on the first call and shared afterwards, so the array is copied into the hash once.
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t;
        for (const NamedEntity &e : kEntities)
            t.insert(QString::fromLatin1(e.name), e.code);
        return t;
    }();
    return table;
}

// Browsers read the numeric references 128-159 as windows-1252, where those
// codes hold the typographic quotes, dashes and the euro sign.
char32_t windows1252(char32_t code)
{
    static const char16_t c1[32] = { 0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019,
        0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD,
        0x017E, 0x0178 };
    // Code 147 is 0x93, index 19 in the table, which gives 0x201C, the left double quote. Codes
    // outside the range pass unchanged.
    if (code >= 0x80 && code <= 0x9F)
        return c1[code - 0x80];
    return code;
}

bool isHtmlSpace(QChar c)
{
    // The no-break space is not in this set, so it reaches the output as an ordinary character and
    // does not collapse.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Elements whose content is never text of the page: scripts, style sheets and
// the like are skipped up to their end tag.
bool isHiddenRawText(const QString &tag)
{
    // The names are lower case; the caller lowers the tag before asking.
    static const QStringList names
        = { QStringLiteral("script"), QStringLiteral("style"), QStringLiteral("title"),
              QStringLiteral("xmp"), QStringLiteral("iframe"), QStringLiteral("noembed"),
              QStringLiteral("noframes"), QStringLiteral("noscript"), QStringLiteral("template") };
    return names.contains(tag);
}

// Line breaks around an element, as a browser's text of the page has them:
// 2 for a paragraph or heading (an empty line), 1 for other blocks.
int breakAround(const QString &tag)
{
    static const QStringList paragraphs
        = { QStringLiteral("p"), QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"),
              QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6") };
    static const QStringList blocks = { QStringLiteral("address"), QStringLiteral("article"),
        QStringLiteral("aside"), QStringLiteral("blockquote"), QStringLiteral("caption"),
        QStringLiteral("center"), QStringLiteral("dd"), QStringLiteral("details"),
        QStringLiteral("dialog"), QStringLiteral("dir"), QStringLiteral("div"),
        QStringLiteral("dl"), QStringLiteral("dt"), QStringLiteral("fieldset"),
        QStringLiteral("figcaption"), QStringLiteral("figure"), QStringLiteral("footer"),
        QStringLiteral("form"), QStringLiteral("header"), QStringLiteral("hr"),
        QStringLiteral("li"), QStringLiteral("main"), QStringLiteral("menu"), QStringLiteral("nav"),
        QStringLiteral("ol"), QStringLiteral("pre"), QStringLiteral("section"),
        QStringLiteral("summary"), QStringLiteral("table"), QStringLiteral("tr"),
        QStringLiteral("ul") };
    // The opening and the closing tag both ask, and TextBuilder keeps the larger of the pending
    // requests instead of adding them up.
    if (paragraphs.contains(tag))
        return 2;
    if (blocks.contains(tag))
        return 1;
    return 0;
}

// Collects the output while holding back what may turn out not to be needed. A space or a block
// break is only noted when it is met and written when a visible character follows, so neither
// appears at the start of the text and a break swallows the spaces around it. Inside <pre> white
// space is kept as it stands, apart from carriage returns and spaces at the end of a line.
class TextBuilder
{
public:
    void text(QChar c)
    {
        // Outside <pre> any run of white space, line feeds included, leaves just this one mark.
        if (m_pre == 0 && isHtmlSpace(c)) {
            m_space = true;
            return;
        }
        if (c == u'\r') // only inside <pre>; "\r\n" is one line break
            return;
        if (c == u'\n') {
            newline();
            return;
        }
        // The break comes first because it also clears the pending space; otherwise the new line
        // would begin with a blank.
        flushBreak();
        if (m_space && !m_out.isEmpty() && !m_out.endsWith(u'\n'))
            m_out.append(u' ');
        m_space = false;
        m_out.append(c);
    }
    void text(char32_t code)
    {
        // References below 0x10000 take the same path as literal characters, so "&#32;" collapses
        // like a typed space.
        if (code < 0x10000) {
            text(QChar(char16_t(code)));
            return;
        }
        flushBreak();
        if (m_space && !m_out.isEmpty() && !m_out.endsWith(u'\n'))
            m_out.append(u' ');
        m_space = false;
        // A code point above 0xFFFF needs two UTF-16 units, which the conversion from UCS-4
        // produces.
        const char32_t cp[1] = { code };
        m_out.append(QString::fromUcs4(cp, 1));
    }
    void space() { m_space = true; }
    void newline()
    {
        // Writes its line feed at once, unlike requestBreak(), so two <br> in a row give two line
        // feeds. A pending block break belongs before it.
        flushBreak();
        trimTrailingSpaces();
        m_out.append(u'\n');
        m_space = false;
    }
    // Adjacent blocks share their break: "</p><p>" asks for 2 twice and still gets 2 line feeds,
    // one empty line.
    void requestBreak(int lines) { m_break = std::max(m_break, lines); }
    // The depth stops at 0, so a stray </pre> cannot cancel a <pre> that comes later.
    void enterPre(int delta) { m_pre = std::max(0, m_pre + delta); }

    QString result()
    {
        trimTrailingSpaces();
        // Leading line feeds from <br> and trailing ones are cut here, as the builder itself
        // writes them wherever they occur.
        qsizetype begin = 0;
        while (begin < m_out.size() && (m_out.at(begin) == u'\n' || m_out.at(begin) == u' '))
            ++begin;
        qsizetype end = m_out.size();
        while (end > begin && (m_out.at(end - 1) == u'\n' || m_out.at(end - 1) == u' '))
            --end;
        return m_out.mid(begin, end - begin);
    }

private:
    void flushBreak()
    {
        if (m_break == 0)
            return;
        // Before any text a break is dropped, so the result does not open with empty lines.
        if (!m_out.isEmpty()) {
            trimTrailingSpaces();
            // Line feeds already at the end count towards the request: with 2 asked and 1 present,
            // one is added.
            qsizetype have = 0;
            while (have < m_out.size() && m_out.at(m_out.size() - 1 - have) == u'\n')
                ++have;
            for (qsizetype i = have; i < m_break; ++i)
                m_out.append(u'\n');
        }
        m_break = 0;
        // The white space met around the break is covered by it.
        m_space = false;
    }
    void trimTrailingSpaces()
    {
        while (m_out.endsWith(u' '))
            m_out.chop(1);
    }

    QString m_out;
    // Line feeds owed before the next visible character, 0 to 2.
    int m_break = 0;
    // Nesting depth of open <pre> elements; above 0, white space is kept.
    int m_pre = 0;
    // White space has been seen since the last character and not yet written.
    bool m_space = false;
};

// Reads a character reference starting at html[i] == '&'. Answers the number of
// characters it takes (0 when it is not a reference) and its code point.
qsizetype readReference(const QString &html, qsizetype i, char32_t *code)
{
    // For "&#65;" the digits give 6 * 10 + 5 = 65 and the length is 5. For "&amp;" the name is
    // "amp" and the length is again 5.
    const qsizetype n = html.size();
    qsizetype j = i + 1;
    if (j < n && html.at(j) == u'#') {
        ++j;
        const bool hex = j < n && (html.at(j) == u'x' || html.at(j) == u'X');
        if (hex)
            ++j;
        const qsizetype digitsStart = j;
        quint64 value = 0;
        for (; j < n; ++j) {
            const QChar c = html.at(j);
            int d = -1;
            if (c >= u'0' && c <= u'9')
                d = c.unicode() - u'0';
            else if (hex && c >= u'a' && c <= u'f')
                d = c.unicode() - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F')
                d = c.unicode() - u'A' + 10;
            if (d < 0)
                break;
            // Capped at the first value past Unicode, so a long run of digits cannot overflow and
            // is still seen as out of range below.
            value = std::min<quint64>(value * (hex ? 16 : 10) + quint64(d), 0x110000);
        }
        // "&#;" and "&#x" have no digits and stay as text.
        if (j == digitsStart)
            return 0;
        // The semicolon is optional after a number, but a named reference requires it.
        if (j < n && html.at(j) == u';')
            ++j;
        char32_t cp = char32_t(value);
        // Zero, values past Unicode and surrogate halves are not characters and become the
        // replacement character U+FFFD.
        if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        *code = windows1252(cp);
        return j - i;
    }
    // The limit of 32 name characters keeps the scan short when a long word follows a plain '&'.
    while (j < n && j - i <= 32 && (isAsciiLetter(html.at(j)) || html.at(j).isDigit()))
        ++j;
    if (j >= n || html.at(j) != u';' || j == i + 1)
        return 0;
    // An unknown name answers 0, so the caller prints the '&' and goes on with the name as
    // ordinary text.
    const auto it = entityTable().constFind(html.mid(i + 1, j - i - 1));
    if (it == entityTable().constEnd())
        return 0;
    *code = it.value();
    return j + 1 - i;
}

// Skips a tag's attributes up to and including its closing '>', honouring
// quoted values (which may hold '>'). Answers the index after the tag.
qsizetype skipTagRest(const QString &html, qsizetype i)
{
    const qsizetype n = html.size();
    // A null quote means that the scan is outside a quoted value; otherwise it holds the character
    // that will close it.
    QChar quote;
    for (; i < n; ++i) {
        const QChar c = html.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            // a quote opens a value only after '='
            qsizetype k = i - 1;
            // White space may stand between '=' and the quote, as in alt = "a>b". A quote found
            // anywhere else does not hide the closing '>'.
            while (k >= 0 && isHtmlSpace(html.at(k)))
                --k;
            if (k >= 0 && html.at(k) == u'=')
                quote = c;
        } else if (c == u'>') {
            return i + 1;
        }
    }
    // A tag that is not closed takes the rest of the input with it.
    return n;
}

} // namespace

QString HTMLText::plainText(const QString &html)
{
    TextBuilder out;
    const qsizetype n = html.size();
    qsizetype i = 0;
    // Each branch moves i forward, so the loop ends for any input.
    while (i < n) {
        const QChar c = html.at(i);
        if (c == u'&') {
            char32_t code = 0;
            const qsizetype len = readReference(html, i, &code);
            if (len > 0) {
                // The decoded character goes straight to the output and is not scanned again, so
                // "&lt;b&gt;" gives the text "<b>" and not a tag.
                out.text(code);
                i += len;
            } else {
                out.text(c);
                ++i;
            }
            continue;
        }
        // A '<' as the last character cannot open a tag and is text as well.
        if (c != u'<' || i + 1 >= n) {
            out.text(c);
            ++i;
            continue;
        }
        const QChar next = html.at(i + 1);
        if (next == u'!') {
            if (html.mid(i, 4) == QLatin1String("<!--")) {
                // A comment may contain '>', so only "-->" ends it; without that the rest of the
                // input is dropped.
                const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
                i = end < 0 ? n : end + 3;
            } else {
                const qsizetype end = html.indexOf(u'>', i);
                i = end < 0 ? n : end + 1; // doctype, CDATA and other declarations
            }
            continue;
        }
        // Processing instructions such as an XML declaration leave no text.
        if (next == u'?') {
            const qsizetype end = html.indexOf(u'>', i);
            i = end < 0 ? n : end + 1;
            continue;
        }
        const bool closing = next == u'/';
        const qsizetype nameStart = i + (closing ? 2 : 1);
        if (nameStart >= n || !isAsciiLetter(html.at(nameStart))) {
            out.text(c); // a lone '<' is text ("a < b")
            ++i;
            continue;
        }
        qsizetype j = nameStart;
        // Stopping at '/' as well lets "<br/>" give the name "br".
        while (j < n && !isHtmlSpace(html.at(j)) && html.at(j) != u'>' && html.at(j) != u'/')
            ++j;
        const QString tag = html.mid(nameStart, j - nameStart).toLower();
        i = skipTagRest(html, j);
        // The index now stands after the tag, so a self-closing one has "/>" just before it.
        const bool selfClosing = i >= 2 && html.at(i - 1) == u'>' && html.at(i - 2) == u'/';

        // A self-closing tag has no content to skip, so looking for its end tag would swallow page
        // text.
        if (!closing && !selfClosing && isHiddenRawText(tag)) {
            // Skip to the matching end tag; without one the rest is dropped.
            const QString endTag = QStringLiteral("</") + tag;
            qsizetype k = i;
            for (;;) {
                // The content is searched as raw text, so a '<' inside a script opens no tag. The
                // comparison ignores case because the page may write "</SCRIPT>".
                k = html.indexOf(endTag, k, Qt::CaseInsensitive);
                if (k < 0) {
                    i = n;
                    break;
                }
                const qsizetype after = k + endTag.size();
                // The name must end here: "</scripted>" also begins with "</script" but does not
                // close the element, so the search goes on after it.
                if (after >= n || isHtmlSpace(html.at(after)) || html.at(after) == u'>'
                    || html.at(after) == u'/') {
                    i = skipTagRest(html, after);
                    break;
                }
                k = after;
            }
            continue;
        }
        // The closing flag is not looked at, so "</br>" gives a line feed too.
        if (tag == QLatin1String("br")) {
            out.newline();
            continue;
        }
        // Cells of a row are set apart by one space: "<td>a</td><td>b</td>" gives "a b".
        if (tag == QLatin1String("td") || tag == QLatin1String("th")) {
            out.space();
            continue;
        }
        // A self-closing <pre> is left out because no end tag would bring the depth down again.
        if (tag == QLatin1String("pre") && !selfClosing)
            out.enterPre(closing ? -1 : 1);
        // Tags without a break, such as <b> or <span>, leave no trace, so "a<b>b</b>" gives "ab",
        // while "<p>a</p><p>b</p>" puts an empty line between the two.
        if (const int lines = breakAround(tag))
            out.requestBreak(lines);
    }
    return out.result();
}

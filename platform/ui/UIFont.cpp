#include "UIFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <fontconfig/fontconfig.h>

namespace {

enum class Kind { Sans, Serif, Mono };

Kind kindOf(const QString &family)
{
    const QString w = family.toLower();
    static const char *const serif[] = { "georgia", "times", "timesnewroman", "palatino",
        "baskerville", "didot", "bodoni", "cochin" };
    static const char *const mono[] = { "courier", "couriernew", "menlo", "monaco" };
    for (const char *s : mono) {
        if (w.startsWith(QLatin1String(s)))
            return Kind::Mono;
    }
    for (const char *s : serif) {
        if (w.startsWith(QLatin1String(s)))
            return Kind::Serif;
    }
    return Kind::Sans;
}

// The family fontconfig draws `name` with: its metric aliases give the phone's
// faces one of the same widths where one is installed (Helvetica: Nimbus Sans,
// Times: Nimbus Roman, Courier: Nimbus Mono PS). Empty when it knows none that
// Qt can use.
QString fontconfigFamily(const char *name)
{
    if (!FcInit())
        return {};
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(name));
    if (!pattern)
        return {};
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    QString family;
    FcChar8 *value = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
        family = QString::fromUtf8(reinterpret_cast<const char *>(value));
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    if (!family.isEmpty() && !QFontDatabase::hasFamily(family))
        family.clear();
    return family;
}

QString fontconfigFamilyOr(const char *name, const char *fallback)
{
    const QString f = fontconfigFamily(name);
    return f.isEmpty() ? QString::fromLatin1(fallback) : f;
}

// One installed family per kind, asked for once: the phone's face of that
// kind as fontconfig matches it, else the DejaVu face of the kind.
QString installedFamily(const QString &wanted)
{
    static const QString families[] = {
        fontconfigFamilyOr("Helvetica", "DejaVu Sans"),
        fontconfigFamilyOr("Times", "DejaVu Serif"),
        fontconfigFamilyOr("Courier", "DejaVu Sans Mono"),
    };
    return families[int(kindOf(wanted))];
}

} // namespace

UIFont::UIFont()
    : UIFont(QStringLiteral("Helvetica"), 17)
{ }

UIFont::UIFont(const QString &name, qreal size)
    : m_name(name)
    , m_size(size > 0 ? size : 17)
{
    // "Family-Style": the family picks the kind, the style part the weight and slant.
    const int dash = name.indexOf(QLatin1Char('-'));
    const QString family = dash >= 0 ? name.left(dash) : name;
    const QString style = dash >= 0 ? name.mid(dash + 1) : QString();
    m_font = QFont(installedFamily(QString(family).remove(QLatin1Char(' '))));
    m_font.setPixelSize(qMax(1, qRound(m_size)));
    m_font.setBold(style.contains(QLatin1String("Bold"), Qt::CaseInsensitive)
        || style.contains(QLatin1String("Black"), Qt::CaseInsensitive)
        || style.contains(QLatin1String("Heavy"), Qt::CaseInsensitive));
    m_font.setItalic(style.contains(QLatin1String("Italic"), Qt::CaseInsensitive)
        || style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive));
    m_font.setHintingPreference(QFont::PreferNoHinting);
}

UIFont UIFont::systemFontOfSize(qreal size)
{
    return UIFont(QStringLiteral("Helvetica"), size);
}
UIFont UIFont::boldSystemFontOfSize(qreal size)
{
    return UIFont(QStringLiteral("Helvetica-Bold"), size);
}
UIFont UIFont::italicSystemFontOfSize(qreal size)
{
    return UIFont(QStringLiteral("Helvetica-Oblique"), size);
}
UIFont UIFont::fontWithNameSize(const QString &fontName, qreal size)
{
    return UIFont(fontName.isEmpty() ? QStringLiteral("Helvetica") : fontName, size);
}

UIFont UIFont::fontWithSize(qreal size) const
{
    return UIFont(m_name, size);
}

QString UIFont::familyName() const
{
    const int dash = m_name.indexOf(QLatin1Char('-'));
    return dash >= 0 ? m_name.left(dash) : m_name;
}

// The phone sets its lines 1.15 em apart. The URW faces keep Helvetica's
// widths but take their ascent and descent from their tallest accented glyphs
// (1.38 em): the line box is scaled down to the phone's, in proportion, so
// that labels laid out for the phone hold the same number of lines.
constexpr qreal kLineHeightEm = 1.15;

namespace {

struct LineBox
{
    qreal ascent;
    qreal descent;
};

// The face's ascent and descent, both scaled down in proportion where they
// make a line box taller than the phone's.
LineBox lineBox(const QFont &font)
{
    const QFontMetricsF fm(font);
    const qreal box = fm.ascent() + fm.descent();
    const qreal limit = kLineHeightEm * font.pixelSize();
    if (box > limit)
        return { fm.ascent() * limit / box, fm.descent() * limit / box };
    return { fm.ascent(), fm.descent() };
}

} // namespace

qreal UIFont::lineHeight() const
{
    const LineBox b = lineBox(m_font);
    return b.ascent + b.descent;
}
qreal UIFont::ascender() const
{
    return lineBox(m_font).ascent;
}
qreal UIFont::descender() const
{
    return -lineBox(m_font).descent;
}

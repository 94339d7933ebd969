#include "UIFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>

namespace {

QString installedFamily(const QString &wanted)
{
    const QString w = wanted.toLower();
    static const char *const serif[] = { "georgia", "times", "timesnewroman", "palatino",
        "baskerville", "didot", "bodoni", "cochin" };
    static const char *const mono[] = { "courier", "couriernew", "menlo", "monaco" };
    for (const char *s : mono) {
        if (w.startsWith(QLatin1String(s)))
            return QStringLiteral("DejaVu Sans Mono");
    }
    for (const char *s : serif) {
        if (w.startsWith(QLatin1String(s)))
            return QStringLiteral("DejaVu Serif");
    }
    return QStringLiteral("DejaVu Sans");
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

qreal UIFont::lineHeight() const
{
    return QFontMetricsF(m_font).height();
}
qreal UIFont::ascender() const
{
    return QFontMetricsF(m_font).ascent();
}
qreal UIFont::descender() const
{
    return -QFontMetricsF(m_font).descent();
}

#pragma once

#include <QFont>
#include <QString>

// A font at a size in points. Names of the phone's fonts ("Helvetica",
// "Helvetica-Bold", "Arial-BoldMT", "Georgia-Italic"...) map to an installed
// family of the same kind (sans, serif, monospace) with the weight and slant
// of the name's style part.
class UIFont
{
public:
    UIFont();

    static UIFont systemFontOfSize(qreal size);
    static UIFont boldSystemFontOfSize(qreal size);
    static UIFont italicSystemFontOfSize(qreal size);
    static UIFont fontWithNameSize(const QString &fontName, qreal size);
    // The size the phone gives labels and buttons when nothing is set.
    static qreal systemFontSize() { return 17; }
    static qreal labelFontSize() { return 17; }
    static qreal buttonFontSize() { return 18; }

    UIFont fontWithSize(qreal size) const;

    QString fontName() const { return m_name; }
    QString familyName() const;
    qreal pointSize() const { return m_size; }
    bool isBold() const { return m_font.bold(); }
    bool isItalic() const { return m_font.italic(); }
    // Line metrics in points: the phone's line box of 1.15 em at most.
    qreal lineHeight() const;
    qreal ascender() const;
    qreal descender() const;

    // The Qt font to paint with: one point of the scene is one pixel of it.
    QFont toQFont() const { return m_font; }

    bool operator==(const UIFont &o) const { return m_name == o.m_name && m_size == o.m_size; }

private:
    UIFont(const QString &name, qreal size);
    QString m_name;
    qreal m_size = 17;
    QFont m_font;
};

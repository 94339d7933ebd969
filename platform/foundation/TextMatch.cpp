#include "TextMatch.h"

#include <QList>
#include <QStringView>

namespace {

bool isCombiningMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

} // namespace

QString TextMatch::folded(const QString &text)
{
    // Upper case first takes the full mappings that simple folding lacks
    // ("ß" becomes "SS"); folding again after the marks are gone catches a
    // base letter that a decomposition has freed ("İ" is "I" and a dot).
    const QString decomposed
        = text.toUpper().toCaseFolded().normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const uint code : decomposed.toUcs4()) {
        const char32_t c = code;
        if (!isCombiningMark(c))
            bare.append(QString::fromUcs4(&c, 1));
    }
    return bare.toCaseFolded();
}

bool TextMatch::isPrefixOfAnyWord(const QString &text, const QString &prefix)
{
    const QString wanted = folded(prefix);
    const QString whole = folded(text);
    if (whole.startsWith(wanted))
        return true;
    for (const QStringView word : QStringView(whole).split(u' ', Qt::SkipEmptyParts)) {
        if (word.startsWith(wanted))
            return true;
    }
    return false;
}

/*
 * Groups row maps by the first character of their `nome` and answers a table's questions from the
 * result. build refills the map, the ordered keys and the row count together; the other methods
 * only read them, so a section number is an index into the key list of the latest build.
 */
#include "AlphabeticalSections.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIView.h"

#include <algorithm>

void AlphabeticalSections::build(const QVariantList &rows)
{
    m_letters.clear();
    for (const QVariant &value : rows) {
        const QString key = value.toMap().value(QStringLiteral("nome")).toString().left(1);
        // The section comes out of the map as a copy, so it must be inserted again after the
        // append. A key met for the first time starts from an empty list.
        QVariantList section = m_letters.value(key).toList();
        section.append(value);
        m_letters.insert(key, section);
    }
    // Rows are counted, not sections: 9 rows show no headers, 10 do.
    m_rowCount = int(rows.size());
    m_keys = m_letters.keys();
    // Keys that differ only in case stay apart; the exact comparison only
    // settles their order.
    std::sort(m_keys.begin(), m_keys.end(), [](const QString &a, const QString &b) {
        // For "a" and "A" the folded comparison gives 0, and the exact one then puts "A" first.
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

int AlphabeticalSections::numberOfRowsInSection(int section) const
{
    return int(m_letters.value(m_keys.value(section)).toList().size());
}

QVariantMap AlphabeticalSections::rowAt(const NSIndexPath &indexPath) const
{
    return m_letters.value(m_keys.value(indexPath.section()))
        .toList()
        .value(indexPath.row())
        .toMap();
}

QStringList AlphabeticalSections::indexTitles() const
{
    return showsHeaders() ? m_keys : QStringList();
}

UIView *AlphabeticalSections::makeHeaderView(int section) const
{
    if (!showsHeaders())
        return nullptr;
    auto *header = new UIView(QRectF(0, 0, 320, kHeaderHeight));
    header->setBackgroundColor(UIColor::lightGrayColor().colorWithAlphaComponent(0.5));
    auto *label = new UILabel(QRectF(10, 0, 300, kHeaderHeight));
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextColor(UIColor::blackColor());
    label->setTextAlignment(UITextAlignmentLeft);
    label->setFont(UIFont::boldSystemFontOfSize(16));
    label->setText(m_keys.value(section));
    header->addSubview(label);
    return header;
}

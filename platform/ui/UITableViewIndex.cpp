/*
 * Lays the titles out as a centred column of equal entries and turns a finger's height into an
 * entry number. Drawing and hit testing share entryHeight() and entriesTop(), so a touch finds the
 * entry seen under it. The touch handlers keep m_tracking and m_lastEntry, and track() asks the
 * table to jump only when the entry changes.
 */
#include "UITableViewIndex.h"

#include "UIFont.h"
#include "UITableView.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kVerticalMargin = 6;
constexpr qreal kMaxEntryHeight = 16;
} // namespace

UITableViewIndex::UITableViewIndex(UITableView *table)
    : m_table(table)
{
    setBackgroundColor(UIColor::clearColor());
}

void UITableViewIndex::setTitles(const QStringList &titles)
{
    m_titles = titles;
    update();
}

qreal UITableViewIndex::entryHeight() const
{
    if (m_titles.isEmpty())
        return 0;
    // With 460 points and 26 titles, 448 / 26 is about 17.2, capped to 16, so the column is 416
    // high and starts 22 down. With 50 titles each gets 8.96 and the column fills the 448.
    const qreal available = qMax<qreal>(0, bounds().height() - 2 * kVerticalMargin);
    return qMin(kMaxEntryHeight, available / m_titles.size());
}

qreal UITableViewIndex::entriesTop() const
{
    return bounds().top() + (bounds().height() - entryHeight() * m_titles.size()) / 2;
}

QRectF UITableViewIndex::rectForEntry(int index) const
{
    if (index < 0 || index >= m_titles.size())
        return {};
    const qreal h = entryHeight();
    return QRectF(bounds().left(), entriesTop() + index * h, bounds().width(), h);
}

int UITableViewIndex::entryAtY(qreal y) const
{
    if (m_titles.isEmpty())
        return -1;
    const qreal h = entryHeight();
    // A strip of 12 points or less leaves no height to divide by.
    if (h <= 0)
        return 0;
    // A touch above or below the column gives an index out of range, which the clamp brings to the
    // nearest end.
    const int i = int(std::floor((y - entriesTop()) / h));
    return std::clamp(i, 0, int(m_titles.size()) - 1);
}

void UITableViewIndex::drawRect(QPainter *painter, const QRectF &rect)
{
    if (m_tracking) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0, 0, 0, 60));
        const qreal r = qMin<qreal>(rect.width() / 2, 10);
        painter->drawRoundedRect(rect.adjusted(3, 2, -3, -2), r, r);
    }
    const qreal h = entryHeight();
    UIFont font = UIFont::boldSystemFontOfSize(qMin<qreal>(12, qMax<qreal>(6, h - 2)));
    painter->setFont(font.toQFont());
    painter->setPen(m_tracking ? QColor(255, 255, 255) : QColor(69, 84, 107));
    for (int i = 0; i < m_titles.size(); ++i)
        painter->drawText(rectForEntry(i), Qt::AlignCenter, m_titles.at(i));
}

void UITableViewIndex::track(const UITouch &touch)
{
    const int entry = entryAtY(touch.locationInView(this).y());
    if (entry < 0 || entry == m_lastEntry)
        return;
    // Stored before the jump, because the table's code could destroy this strip; self guards the
    // update() after it.
    m_lastEntry = entry;
    QPointer<UITableViewIndex> self(this);
    m_table->jumpToSectionIndexEntry(entry);
    if (self)
        update();
}

void UITableViewIndex::touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &)
{
    if (touches.isEmpty())
        return;
    m_tracking = true;
    // With -1 here the first touch jumps even to the entry the last drag ended on.
    m_lastEntry = -1;
    update();
    track(touches.first());
}

void UITableViewIndex::touchesMovedWithEvent(const QList<UITouch> &touches, const UIEvent &)
{
    if (!touches.isEmpty() && m_tracking)
        track(touches.first());
}

void UITableViewIndex::touchesEndedWithEvent(const QList<UITouch> &, const UIEvent &)
{
    m_tracking = false;
    m_lastEntry = -1;
    update();
}

void UITableViewIndex::touchesCancelledWithEvent(const QList<UITouch> &, const UIEvent &)
{
    m_tracking = false;
    m_lastEntry = -1;
    update();
}

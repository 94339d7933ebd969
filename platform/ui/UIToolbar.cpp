/*
 * Turns a list of bar button items into views and places them in a row. setItemsAnimated() stores
 * the items and calls rebuild(), which makes or borrows the views and then calls layoutSubviews().
 * m_items and m_views run in parallel, so one index serves both.
 */
#include "UIToolbar.h"

#include "UIBarButton.h"
#include "UIBarButtonItem.h"

#include <QPainter>

namespace {
constexpr qreal kMargin = 6;
} // namespace

UIToolbar::UIToolbar(const QRectF &frame)
    : UIBar(frame)
{
}

QList<UIBarButtonItem *> UIToolbar::items() const
{
    return liveItems(m_items);
}

void UIToolbar::setItemsAnimated(const QList<UIBarButtonItem *> &items, bool)
{
    // Without this, an item kept from the old list would be connected twice and lay the bar out
    // twice per change.
    for (const auto &i : std::as_const(m_items)) {
        if (i)
            disconnect(i, nullptr, this, nullptr);
    }
    m_items.clear();
    for (UIBarButtonItem *i : items) {
        if (!i)
            continue;
        if (!i->parent())
            i->setParent(this);
        m_items << QPointer<UIBarButtonItem>(i);
        // A change only lays the bar out again; the views stay as they are until rebuild() runs.
        connect(i, &UIBarButtonItem::changed, this, [this] { layoutSubviews(); });
    }
    rebuild();
}

UIView *UIToolbar::viewForItemAtIndex(int index) const
{
    return index >= 0 && index < m_views.size() ? m_views.at(index).data() : nullptr;
}

void UIToolbar::rebuild()
{
    for (const auto &v : std::as_const(m_views)) {
        if (!v)
            continue;
        // Buttons are created by this bar, so it releases them. A custom view may have moved to
        // another superview meanwhile and is then left alone.
        if (qobject_cast<UIBarButton *>(v.data()))
            v->release();
        else if (v->superview() == this)
            v->removeFromSuperview(); // a custom view goes back to its item
    }
    m_views.clear();
    const QColor base = baseColor();
    const UIColor tint = UIColor::fromQColor(
        barStyle() == UIBarStyleDefault ? base.darker(115) : base.lighter(125));
    for (const auto &i : std::as_const(m_items)) {
        UIView *v = nullptr;
        if (i && i->customView())
            v = i->customView();
        else if (i && !i->isSpace())
            v = new UIBarButton(i.data(), tint);
        if (v)
            addSubview(v);
        // Spaces add a null entry, which keeps the indexes in step with m_items.
        m_views << QPointer<UIView>(v);
    }
    layoutSubviews();
    setNeedsDisplay();
}

void UIToolbar::layoutSubviews()
{
    const QRectF b = bounds();
    qreal fixed = 0;
    int flexible = 0;
    QList<qreal> widths;
    for (int i = 0; i < m_items.size(); ++i) {
        const UIBarButtonItem *item = m_items.at(i).data();
        UIView *v = m_views.value(i).data();
        qreal w = 0;
        if (item && item->isSpace()) {
            if (item->systemItem() == UIBarButtonSystemItemFlexibleSpace)
                ++flexible;
            else
                w = item->width();
        } else if (v) {
            w = qobject_cast<UIBarButton *>(v) ? v->sizeThatFits(QSizeF()).width() : v->bounds().width();
        }
        // A slot with no space item and no live view has zero width but still takes its gap.
        widths << w;
        fixed += w;
    }
    const int gaps = std::max<int>(0, int(m_items.size()) - 1);
    // In a 320-point bar with a 50-point button, a flexible space and a 40-point button, spare is
    // 320 - 12 - 90 - 12 = 206. The buttons start at 6 and 274, and the last ends at 314, one
    // margin from the edge. Items too wide for the bar leave 0, not a negative width.
    const qreal spare = std::max<qreal>(0, b.width() - 2 * kMargin - fixed - gaps * kMargin);
    const qreal flex = flexible > 0 ? spare / flexible : 0;
    qreal x = kMargin;
    for (int i = 0; i < m_items.size(); ++i) {
        const UIBarButtonItem *item = m_items.at(i).data();
        UIView *v = m_views.value(i).data();
        qreal w = widths.at(i);
        if (item && item->isSpace() && item->systemItem() == UIBarButtonSystemItemFlexibleSpace)
            w = flex;
        if (v) {
            const qreal h = qobject_cast<UIBarButton *>(v) ? UIBarButton::kHeight : v->bounds().height();
            // Centred vertically: a 30-point view in a 44-point bar gets y = 7.
            v->setFrame(QRectF(x, (b.height() - h) / 2, w, h));
        }
        x += w + kMargin;
    }
}

void UIToolbar::drawRect(QPainter *p, const QRectF &rect)
{
    drawBarBackground(p, rect, false);
}

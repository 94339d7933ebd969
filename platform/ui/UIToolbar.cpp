#include "UIToolbar.h"

#include "UIBarButton.h"
#include "UIBarButtonItem.h"

#include <QPainter>

namespace {
constexpr qreal kMargin = 6;
} // namespace

UIToolbar::UIToolbar(const QRectF &frame) : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
}

void UIToolbar::setBarStyle(UIBarStyle style)
{
    m_style = style;
    rebuild();
}

void UIToolbar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    setNeedsDisplay();
}

void UIToolbar::setTintColor(const UIColor &tint)
{
    m_tint = tint;
    rebuild();
}

QList<UIBarButtonItem *> UIToolbar::items() const
{
    QList<UIBarButtonItem *> list;
    for (const auto &i : m_items) {
        if (i)
            list << i.data();
    }
    return list;
}

void UIToolbar::setItemsAnimated(const QList<UIBarButtonItem *> &items, bool)
{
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
        if (qobject_cast<UIBarButton *>(v.data()))
            v->release();
        else if (v->superview() == this)
            v->removeFromSuperview(); // a custom view goes back to its item
    }
    m_views.clear();
    const QColor base = UIBarBaseColor(m_style, m_tint);
    const UIColor tint = UIColor::fromQColor(m_style == UIBarStyleDefault ? base.darker(115) : base.lighter(125));
    for (const auto &i : std::as_const(m_items)) {
        UIView *v = nullptr;
        if (i && i->customView())
            v = i->customView();
        else if (i && !i->isSpace())
            v = new UIBarButton(i.data(), tint);
        if (v)
            addSubview(v);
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
        widths << w;
        fixed += w;
    }
    const int gaps = std::max<int>(0, int(m_items.size()) - 1);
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
            v->setFrame(QRectF(x, (b.height() - h) / 2, w, h));
        }
        x += w + kMargin;
    }
}

void UIToolbar::drawRect(QPainter *p, const QRectF &rect)
{
    const QColor base = UIBarBaseColor(m_style, m_tint);
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, base.lighter(140));
    g.setColorAt(0.5, base.lighter(108));
    g.setColorAt(0.51, base);
    g.setColorAt(1, base.darker(112));
    p->setOpacity(isTranslucent() ? 0.8 : 1.0);
    p->fillRect(rect, g);
    p->setPen(base.darker(200));
    p->drawLine(rect.topLeft() + QPointF(0, 0.5), rect.topRight() + QPointF(0, 0.5));
}

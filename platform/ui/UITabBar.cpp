#include "UITabBar.h"

#include "UIFont.h"
#include "UITabBarDelegate.h"
#include "UITabBarItem.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kImageBox = 30;

// The item's picture as a silhouette of one colour, as tab bars draw them.
QImage silhouette(const UIImage &image, const QSizeF &size, const QColor &color, qreal scale)
{
    QImage out(QSize(qRound(size.width() * scale), qRound(size.height() * scale)),
               QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    out.setDevicePixelRatio(scale);
    QPainter p(&out);
    image.drawInRect(&p, QRectF(QPointF(0, 0), size));
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(QPointF(0, 0), size), color);
    return out;
}
} // namespace

UITabBar::UITabBar(const QRectF &frame) : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
}

QList<UITabBarItem *> UITabBar::items() const
{
    QList<UITabBarItem *> list;
    for (const auto &i : m_items) {
        if (i)
            list << i.data();
    }
    return list;
}

void UITabBar::setItemsAnimated(const QList<UITabBarItem *> &items, bool)
{
    for (const auto &i : std::as_const(m_items)) {
        if (i)
            disconnect(i, nullptr, this, nullptr);
    }
    m_items.clear();
    for (UITabBarItem *i : items) {
        m_items << QPointer<UITabBarItem>(i);
        connect(i, &UITabBarItem::changed, this, [this] { setNeedsDisplay(); });
    }
    if (!items.contains(m_selected.data()))
        m_selected.clear();
    setNeedsDisplay();
}

void UITabBar::setSelectedItem(UITabBarItem *item)
{
    if (item && !items().contains(item))
        return;
    m_selected = item;
    setNeedsDisplay();
}

QRectF UITabBar::rectForItemAtIndex(int index) const
{
    const int n = int(m_items.size());
    if (index < 0 || index >= n)
        return QRectF();
    const qreal w = bounds().width() / n;
    return QRectF(index * w, 0, w, bounds().height());
}

int UITabBar::indexAt(const QPointF &point) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (rectForItemAtIndex(i).contains(point))
            return i;
    }
    return -1;
}

void UITabBar::touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &)
{
    m_pressed = touches.isEmpty() ? -1 : indexAt(touches.first().locationInView(this));
}

void UITabBar::touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    if (touches.isEmpty() || pressed < 0)
        return;
    const int index = indexAt(touches.first().locationInView(this));
    if (index != pressed)
        return;
    UITabBarItem *item = m_items.value(index).data();
    if (!item || !item->isEnabled())
        return;
    m_selected = item;
    setNeedsDisplay();
    if (m_delegate)
        m_delegate->tabBarDidSelectItem(this, item);
}

void UITabBar::touchesCancelledWithEvent(const QList<UITouch> &, const UIEvent &)
{
    m_pressed = -1;
}

void UITabBar::drawRect(QPainter *p, const QRectF &rect)
{
    p->setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, QColor(58, 58, 58));
    g.setColorAt(0.5, QColor(22, 22, 22));
    g.setColorAt(0.51, QColor(6, 6, 6));
    g.setColorAt(1, QColor(0, 0, 0));
    p->fillRect(rect, g);
    p->setPen(QColor(90, 90, 90));
    p->drawLine(rect.topLeft() + QPointF(0, 0.5), rect.topRight() + QPointF(0, 0.5));

    const qreal scale = std::max<qreal>(2, p->device() ? p->device()->devicePixelRatioF() * 2 : 2);
    const QFont font = UIFont::boldSystemFontOfSize(10).toQFont();
    const QFontMetricsF fm(font);
    for (int i = 0; i < m_items.size(); ++i) {
        const UITabBarItem *item = m_items.at(i).data();
        if (!item)
            continue;
        const QRectF cell = rectForItemAtIndex(i);
        const bool selected = item == m_selected;
        p->setOpacity(item->isEnabled() ? 1.0 : 0.35);
        if (selected) {
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(255, 255, 255, 38));
            p->drawRoundedRect(cell.adjusted(2, 2, -2, -2), 4, 4);
        }
        if (!item->image().isNull()) {
            QSizeF s = item->image().size();
            if (s.isEmpty())
                s = QSizeF(kImageBox, kImageBox);
            s.scale(QSizeF(kImageBox, kImageBox), Qt::KeepAspectRatio);
            QRectF target(QPointF(0, 0), s);
            target.moveCenter(QPointF(cell.center().x(), cell.top() + 3 + kImageBox / 2));
            const QColor tint = selected ? QColor(60, 160, 255) : QColor(150, 150, 150);
            p->drawImage(target, silhouette(item->image(), s, tint, scale));
        }
        p->setPen(selected ? Qt::white : QColor(160, 160, 160));
        p->setFont(font);
        const QString title = fm.elidedText(item->title(), Qt::ElideRight, cell.width() - 4);
        p->drawText(QRectF(cell.left(), cell.bottom() - 14, cell.width(), 12),
                    Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, title);
        p->setOpacity(1);
        if (!item->badgeValue().isEmpty()) {
            const QFont bf = UIFont::boldSystemFontOfSize(11).toQFont();
            const qreal bw = std::max<qreal>(18, QFontMetricsF(bf).horizontalAdvance(item->badgeValue()) + 10);
            const QRectF badge(cell.center().x() + 6, cell.top() + 1, bw, 18);
            p->setPen(QPen(Qt::white, 1.5));
            p->setBrush(QColor(220, 20, 20));
            p->drawRoundedRect(badge, 9, 9);
            p->setFont(bf);
            p->drawText(badge, Qt::AlignCenter, item->badgeValue());
        }
    }
}

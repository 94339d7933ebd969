/*
 * Draws a bar for a stack of navigation items: the last one supplies the title and side buttons,
 * the one before it the back button's text. Setting, pushing and popping end in rebuild, which
 * reconnects the change signals, replaces the buttons, adopts the title view and calls
 * layoutSubviews. A plain title is no view: drawRect paints it in the room left by the button
 * frames, so layout has to come before painting. Items are held by weak pointers and are not
 * deleted here.
 */
#include "UINavigationBar.h"

#include "UIBarButton.h"
#include "UIBarButtonItem.h"
#include "UIFont.h"
#include "UIKitText.h"
#include "UINavigationItem.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr qreal kMargin = 5;
UIFont titleFont() { return UIFont::boldSystemFontOfSize(20); }
} // namespace

UINavigationBar::UINavigationBar(const QRectF &frame)
    : UIBar(frame)
{
}

UINavigationBar::~UINavigationBar()
{
    // Cut before the members go: Qt itself would drop these connections only in QObject's
    // destructor, and an item changing before that would call rebuild on a half-destroyed bar.
    for (const auto &c : std::as_const(m_watches))
        disconnect(c);
    // A title view shown here belongs to its item: hand it back.
    if (m_titleView && m_titleView->superview() == this)
        m_titleView->removeFromSuperview();
}

QList<UINavigationItem *> UINavigationBar::items() const
{
    return liveItems(m_items);
}

void UINavigationBar::setItemsAnimated(const QList<UINavigationItem *> &items, bool)
{
    m_items.clear();
    for (UINavigationItem *i : items)
        m_items << QPointer<UINavigationItem>(i);
    rebuild();
}

void UINavigationBar::pushNavigationItemAnimated(UINavigationItem *item, bool)
{
    if (!item)
        return;
    m_items << QPointer<UINavigationItem>(item);
    rebuild();
}

UINavigationItem *UINavigationBar::popNavigationItemAnimated(bool)
{
    UINavigationItem *top = topItem();
    // The root item stays: a pop needs two live ones.
    if (!top || items().size() < 2)
        return nullptr;
    // Entries stored after the top one can only be those items() leaves out, so they go along with
    // it.
    while (!m_items.isEmpty() && m_items.last() != top)
        m_items.removeLast();
    m_items.removeLast();
    rebuild();
    return top;
}

UINavigationItem *UINavigationBar::topItem() const
{
    const QList<UINavigationItem *> list = items();
    return list.isEmpty() ? nullptr : list.last();
}

UINavigationItem *UINavigationBar::backItem() const
{
    const QList<UINavigationItem *> list = items();
    return list.size() < 2 ? nullptr : list.at(list.size() - 2);
}

QString UINavigationBar::backTitleForItem(const UINavigationItem *item)
{
    if (!item)
        return QString();
    // The item's own back button title wins, then its title, then the stock word; an empty title
    // counts as none.
    if (item->backBarButtonItem() && !item->backBarButtonItem()->title().isEmpty())
        return item->backBarButtonItem()->title();
    if (!item->title().isEmpty())
        return item->title();
    return UIKitText("Back", "Indietro");
}

QString UINavigationBar::shownTitle() const
{
    const UINavigationItem *top = topItem();
    // Empty when a title view takes the place, which makes drawRect stop after the background.
    return top && !top->titleView() ? top->title() : QString();
}

UIColor UINavigationBar::buttonTint() const
{
    const QColor base = baseColor();
    return UIColor::fromQColor(barStyle() == UIBarStyleDefault && !tintColor().isValid()
            ? base.darker(115)
            : base.lighter(125));
}

void UINavigationBar::watch()
{
    for (const auto &c : std::as_const(m_watches))
        disconnect(c);
    m_watches.clear();
    // Rebuilds within the emitting call, and so replaces these very connections through watch.
    auto rebuildLater = [this] { rebuild(); };
    if (UINavigationItem *top = topItem())
        m_watches << connect(top, &UINavigationItem::changed, this, rebuildLater);
    if (UINavigationItem *back = backItem()) {
        // The item below is watched too, since its title or its back button's title is shown on
        // the back button.
        m_watches << connect(back, &UINavigationItem::changed, this, rebuildLater);
        if (back->backBarButtonItem())
            m_watches << connect(back->backBarButtonItem(), &UIBarButtonItem::changed, this, rebuildLater);
    }
}

void UINavigationBar::rebuild()
{
    watch();
    // Button views of the previous state go on the next turn: one of them
    // may be the one whose tap led here.
    for (UIBarButton *b : {m_leftButton.data(), m_rightButton.data(), m_backButton.data()}) {
        if (b)
            b->release();
    }
    m_leftButton.clear();
    m_rightButton.clear();
    m_backButton.clear();

    UINavigationItem *top = topItem();
    UIView *newTitleView = top ? top->titleView() : nullptr;
    // Removed only while it is still in this bar: another view may have taken it over since.
    if (m_titleView && m_titleView != newTitleView && m_titleView->superview() == this)
        m_titleView->removeFromSuperview();
    m_titleView = newTitleView;

    if (top) {
        const UIColor tint = buttonTint();
        // A left item replaces the back button, so at most one of the two exists.
        if (top->leftBarButtonItem()) {
            m_leftButton = new UIBarButton(top->leftBarButtonItem(), tint);
        } else if (backItem() && !top->hidesBackButton()) {
            // The tap may come after the bar is gone, hence the guarded pointer.
            QPointer<UINavigationBar> self(this);
            m_backButton = new UIBarButton(backTitleForItem(backItem()), tint, [self] {
                if (!self)
                    return;
                // A listener takes over the decision to go back; the bar pops by itself only when
                // nobody is connected.
                if (self->receivers(SIGNAL(backButtonTapped())) > 0)
                    emit self->backButtonTapped();
                else
                    self->popNavigationItemAnimated(true);
            });
        }
        if (top->rightBarButtonItem())
            m_rightButton = new UIBarButton(top->rightBarButtonItem(), tint);
        for (UIBarButton *b : {m_leftButton.data(), m_rightButton.data(), m_backButton.data()}) {
            if (!b)
                continue;
            addSubview(b);
            connect(b, &UIBarButton::contentChanged, this, [this] { layoutSubviews(); });
        }
        if (m_titleView && m_titleView->superview() != this)
            addSubview(m_titleView);
    }
    layoutSubviews();
    setNeedsDisplay();
}

void UINavigationBar::layoutSubviews()
{
    const QRectF b = bounds();
    const qreal y = (kHeight - UIBarButton::kHeight) / 2;
    qreal leftEdge = kMargin;
    qreal rightEdge = b.width() - kMargin;
    auto place = [&](UIBarButton *btn, bool left) {
        if (!btn)
            return;
        QSizeF s = btn->sizeThatFits(QSizeF());
        // Half the bar less a margin, so that two long buttons meet without overlapping: on a bar
        // 320 wide each gets at most 155 and they touch at 160.
        s.setWidth(std::min(s.width(), b.width() / 2 - kMargin));
        if (left) {
            btn->setFrame(QRectF(leftEdge, y, s.width(), s.height()));
            leftEdge += s.width() + kMargin;
        } else {
            btn->setFrame(QRectF(rightEdge - s.width(), y, s.width(), s.height()));
            rightEdge -= s.width() + kMargin;
        }
    };
    place(m_backButton.data(), true);
    place(m_leftButton.data(), true);
    place(m_rightButton.data(), false);
    if (m_titleView) {
        // Centred on the bar; narrowed to the room between the buttons.
        QSizeF s = m_titleView->bounds().size();
        const qreal room = rightEdge - leftEdge;
        if (s.width() > room)
            s.setWidth(std::max<qreal>(0, room));
        s.setHeight(std::min<qreal>(s.height(), kHeight));
        qreal x = (b.width() - s.width()) / 2;
        // With a bar of 320 and a back button of 80, leftEdge is 90: a title view of 200 would
        // start at 60 and is moved to 90. The inner max keeps the upper limit from falling below
        // the lower, which std::clamp requires.
        x = std::clamp(x, leftEdge, std::max(leftEdge, rightEdge - s.width()));
        m_titleView->setFrame(QRectF(x, (kHeight - s.height()) / 2, s.width(), s.height()));
    }
    setNeedsDisplay();
}

void UINavigationBar::drawRect(QPainter *p, const QRectF &rect)
{
    drawBarBackground(p, rect, true);

    const QString title = shownTitle();
    if (title.isEmpty())
        return;
    // The room between the buttons, the title centred in it when it fits.
    qreal left = kMargin, right = rect.width() - kMargin;
    for (UIBarButton *btn : {m_backButton.data(), m_leftButton.data()}) {
        if (btn)
            left = std::max(left, btn->frame().right() + kMargin);
    }
    if (m_rightButton)
        right = m_rightButton->frame().left() - kMargin;
    const QFont font = titleFont().toQFont();
    const QFontMetricsF fm(font);
    const QString text = fm.elidedText(title, Qt::ElideRight, std::max<qreal>(0, right - left));
    const qreal w = fm.horizontalAdvance(text);
    qreal x = (rect.width() - w) / 2;
    x = std::clamp(x, left, std::max(left, right - w));
    const QRectF box(x, 0, w + 1, kHeight);
    p->setFont(font);
    p->setPen(QColor(0, 0, 0, 120));
    // A dark copy one point higher, mostly covered by the white text drawn next, makes the letters
    // look pressed in.
    p->drawText(box.translated(0, -1), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    p->setPen(Qt::white);
    p->drawText(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
}

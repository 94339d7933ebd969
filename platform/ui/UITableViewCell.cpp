/*
 * Builds one row of a table and arranges what it holds: backgrounds, labels, an image, an
 * accessory, the delete control and the Delete button. Built-in views are made when first needed;
 * most setters record a state and ask for layout, and layoutSubviews turns that state into frames,
 * leaving the remaining width to the content view. Selection and highlight share one look, worked
 * out in updateSelectionAppearance from both flags. Taps on the row's own buttons are passed to
 * the table, found as the superview, which decides what they do.
 */
#include "UITableViewCell.h"

#include "UIAnimationCompletion.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImageView.h"
#include "UIKitText.h"
#include "UILabel.h"
#include "UITableView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

constexpr qreal kGroupRadius = 8;
// Kept free to the right of the accessory or Delete button, and on both sides of the text inside
// the content view.
constexpr qreal kMargin = 10;
constexpr qreal kImageMargin = 5;
// Used both to draw the button's picture and to frame the button, so the picture fills it without
// stretching.
constexpr QSizeF kDeleteButtonSize(64, 30);
constexpr QSizeF kEditingControlSize(29, 29);

// A picture drawn in code at twice the points, for the platform's own marks.
UIImage drawnImage(const QSizeF &points, const std::function<void(QPainter &)> &draw)
{
    // Ten by fourteen points become 20 by 28 pixels; scaling the painter by two lets the drawing
    // code keep using points.
    QImage image((points * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is drawn around
    // or between the shapes.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    draw(p);
    p.end();
    return UIImage::fromQImage(image, 2);
}

UIImage chevronImage(const QColor &color)
{
    return drawnImage(QSizeF(10, 14), [color](QPainter &p) {
        QPen pen(color, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        p.setPen(pen);
        p.drawPolyline(QPolygonF({ QPointF(2.5, 2), QPointF(7.5, 7), QPointF(2.5, 12) }));
    });
}

UIImage checkmarkImage(const QColor &color)
{
    return drawnImage(QSizeF(15, 14), [color](QPainter &p) {
        QPen pen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.drawPolyline(QPolygonF({ QPointF(2, 7.5), QPointF(5.5, 11.5), QPointF(13, 2) }));
    });
}

UIImage detailDisclosureImage()
{
    return drawnImage(QSizeF(29, 29), [](QPainter &p) {
        QRadialGradient g(QPointF(14.5, 10), 16);
        g.setColorAt(0, QColor(80, 145, 240));
        g.setColorAt(1, QColor(25, 85, 200));
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(g);
        p.drawEllipse(QRectF(2, 2, 25, 25));
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({ QPointF(12, 9), QPointF(17, 14.5), QPointF(12, 20) }));
    });
}

UIImage deleteControlImage(bool rotated)
{
    return drawnImage(kEditingControlSize, [rotated](QPainter &p) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(220, 30, 30));
        p.drawEllipse(QRectF(4, 4, 21, 21));
        // The origin moves to the middle of the 29-point picture, so the rotation turns the bar
        // about the centre of the disc: the 12 by 3 bar becomes an upright one.
        p.translate(14.5, 14.5);
        if (rotated)
            p.rotate(90);
        p.fillRect(QRectF(-6, -1.5, 12, 3), Qt::white);
    });
}

UIImage deleteButtonBackground()
{
    return drawnImage(kDeleteButtonSize, [](QPainter &p) {
        QLinearGradient g(0, 0, 0, kDeleteButtonSize.height());
        g.setColorAt(0, QColor(235, 90, 90));
        g.setColorAt(0.5, QColor(205, 20, 20));
        g.setColorAt(1, QColor(175, 0, 0));
        p.setPen(QPen(QColor(120, 0, 0), 1));
        p.setBrush(g);
        // The half-point inset keeps the one-point outline, which is centred on the path, inside
        // the picture.
        p.drawRoundedRect(QRectF(QPointF(0.5, 0.5), kDeleteButtonSize - QSizeF(1, 1)), 5, 5);
    });
}

// The outline of a grouped row: rounded at the top of the first row of a
// group and at the bottom of the last.
QPainterPath groupPath(const QRectF &r, UITableViewCell::GroupPosition position)
{
    const bool top
        = position == UITableViewCell::GroupTop || position == UITableViewCell::GroupSingle;
    const bool bottom
        = position == UITableViewCell::GroupBottom || position == UITableViewCell::GroupSingle;
    const qreal rt = top ? kGroupRadius : 0;
    const qreal rb = bottom ? kGroupRadius : 0;
    QPainterPath path;
    // The path runs clockwise from just below the top left corner; Qt counts arc angles
    // anticlockwise, hence the sweeps of -90. For a GroupTop row of 300 by 44 at the origin it
    // goes from (0, 8) round to (8, 0), along to (292, 0), round to (300, 8), then down to the
    // square corners (300, 44) and (0, 44). With both radii zero it is a plain rectangle.
    path.moveTo(r.left(), r.top() + rt);
    if (rt > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * rt, 2 * rt), 180, -90);
    path.lineTo(r.right() - rt, r.top());
    if (rt > 0)
        path.arcTo(QRectF(r.right() - 2 * rt, r.top(), 2 * rt, 2 * rt), 90, -90);
    path.lineTo(r.right(), r.bottom() - rb);
    if (rb > 0)
        path.arcTo(QRectF(r.right() - 2 * rb, r.bottom() - 2 * rb, 2 * rb, 2 * rb), 0, -90);
    path.lineTo(r.left() + rb, r.bottom());
    if (rb > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * rb, 2 * rb, 2 * rb), 270, -90);
    path.closeSubpath();
    return path;
}

// The default selected background: a vertical gradient of the selection
// style's colour, in the row's grouped outline when the table is grouped.
class SelectionBackgroundView : public UIView
{
public:
    // Writing these fields does not repaint, so the cell calls setNeedsDisplay after changing them
    // on a view that already exists.
    UITableViewCellSelectionStyle style = UITableViewCellSelectionStyleBlue;
    UITableViewCell::GroupPosition position = UITableViewCell::NotGrouped;

    void drawRect(QPainter *painter, const QRectF &rect) override
    {
        QLinearGradient g(rect.topLeft(), rect.bottomLeft());
        if (style == UITableViewCellSelectionStyleGray) {
            g.setColorAt(0, QColor(188, 188, 188));
            g.setColorAt(1, QColor(150, 150, 150));
        } else {
            g.setColorAt(0, QColor(5, 140, 245));
            g.setColorAt(1, QColor(1, 93, 230));
        }
        if (position == UITableViewCell::NotGrouped) {
            painter->fillRect(rect, g);
            return;
        }
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(g);
        painter->drawPath(groupPath(rect, position));
    }
};

// Every label and image view below `view` takes the highlighted look (or
// drops it); controls keep their own.
void setHighlightedTree(UIView *view, bool highlighted)
{
    // Null is accepted because updateSelectionAppearance passes the built-in accessory without
    // checking that there is one.
    if (!view)
        return;
    if (auto *label = qobject_cast<UILabel *>(view))
        label->setHighlighted(highlighted);
    else if (auto *image = qobject_cast<UIImageView *>(view))
        image->setHighlighted(highlighted);
    else if (qobject_cast<UIControl *>(view))
        return;
    // The walk goes on below labels and image views too; a control ends it, so the title and
    // picture inside a button are not touched.
    const QList<UIView *> subs = view->subviews();
    for (UIView *sub : subs)
        setHighlightedTree(sub, highlighted);
}

UIColor detailBlue()
{
    return UIColor::colorWithRedGreenBlueAlpha(0.22, 0.33, 0.53, 1);
}

} // namespace

UITableViewCell::UITableViewCell(UITableViewCellStyle style, const QString &reuseIdentifier)
    : UIView(QRectF(0, 0, 320, 44))
    , m_style(style)
    , m_reuseIdentifier(reuseIdentifier)
{
    init();
}

UITableViewCell::UITableViewCell(const QRectF &frame, const QString &reuseIdentifier)
    : UIView(frame)
    , m_reuseIdentifier(reuseIdentifier)
{
    init();
}

UITableViewCell::~UITableViewCell() = default;

void UITableViewCell::init()
{
    // The base setter is called directly: the cell's own override would mark the white as a chosen
    // colour, and setTableBackgroundColor would then have no effect.
    UIView::setBackgroundColor(UIColor::whiteColor());
    m_contentView = new UIView(bounds());
    m_contentView->setBackgroundColor(UIColor::clearColor());
    addSubview(m_contentView);
}

void UITableViewCell::setBackgroundColor(const UIColor &color)
{
    // From here on the table's colour is ignored. prepareForReuse does not clear the flag, so a
    // reused cell keeps the colour it was given.
    m_ownBackground = true;
    UIView::setBackgroundColor(color);
}

void UITableViewCell::setTableBackgroundColor(const UIColor &color)
{
    if (!m_ownBackground)
        UIView::setBackgroundColor(color);
}

UITableView *UITableViewCell::tableView() const
{
    // The cell must be a direct subview of the table. While it waits in the reuse queue, outside
    // the view tree, this gives null and the tap handlers do nothing.
    return qobject_cast<UITableView *>(superview());
}

// ---------------------------------------------------------------- built-in views

UILabel *UITableViewCell::textLabel()
{
    // The label is made on the first call, so a row that never asks for it has none; the layout
    // code therefore checks for null.
    if (!m_textLabel) {
        auto *label = new UILabel;
        label->setBackgroundColor(UIColor::clearColor());
        label->setHighlightedTextColor(UIColor::whiteColor());
        switch (m_style) {
        case UITableViewCellStyleDefault:
            label->setFont(UIFont::boldSystemFontOfSize(20));
            break;
        case UITableViewCellStyleSubtitle:
            label->setFont(UIFont::boldSystemFontOfSize(18));
            break;
        case UITableViewCellStyleValue1:
            label->setFont(UIFont::boldSystemFontOfSize(17));
            break;
        case UITableViewCellStyleValue2:
            label->setFont(UIFont::boldSystemFontOfSize(12));
            label->setTextColor(UIColor::colorWithRedGreenBlueAlpha(0.32, 0.4, 0.57, 1));
            label->setTextAlignment(UITextAlignmentRight);
            break;
        }
        m_textLabel = label;
        m_contentView->addSubview(label);
        label->setHighlighted(m_highlighted || m_selected);
        setNeedsLayout();
    }
    return m_textLabel;
}

UILabel *UITableViewCell::detailTextLabel()
{
    // The default style has no second label, so callers must be ready for null.
    if (m_style == UITableViewCellStyleDefault)
        return nullptr;
    if (!m_detailTextLabel) {
        auto *label = new UILabel;
        label->setBackgroundColor(UIColor::clearColor());
        label->setHighlightedTextColor(UIColor::whiteColor());
        switch (m_style) {
        case UITableViewCellStyleSubtitle:
            label->setFont(UIFont::systemFontOfSize(14));
            label->setTextColor(UIColor::grayColor());
            break;
        case UITableViewCellStyleValue1:
            label->setFont(UIFont::systemFontOfSize(17));
            label->setTextColor(detailBlue());
            label->setTextAlignment(UITextAlignmentRight);
            break;
        case UITableViewCellStyleValue2:
            label->setFont(UIFont::boldSystemFontOfSize(15));
            break;
        case UITableViewCellStyleDefault:
            break;
        }
        m_detailTextLabel = label;
        m_contentView->addSubview(label);
        label->setHighlighted(m_highlighted || m_selected);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

UIImageView *UITableViewCell::imageView()
{
    if (!m_imageView) {
        auto *view = new UIImageView;
        m_imageView = view;
        // Index 0 puts the image behind the labels and other content views, whichever were added
        // first.
        m_contentView->insertSubviewAtIndex(view, 0);
        setNeedsLayout();
    }
    return m_imageView;
}

void UITableViewCell::setBackgroundView(UIView *view)
{
    // This test must come first: otherwise setting the same view again would release it and then
    // insert it.
    if (view == m_backgroundView)
        return;
    if (m_backgroundView)
        m_backgroundView->release();
    m_backgroundView = view;
    // The bottom place keeps it behind the selected background too, which is inserted directly
    // below the content view.
    if (view)
        insertSubviewAtIndex(view, 0);
    setNeedsLayout();
}

UIView *UITableViewCell::selectedBackgroundView()
{
    if (!m_selectedBackgroundView) {
        auto *view = new SelectionBackgroundView;
        view->style = m_selectionStyle;
        view->position = m_groupPosition;
        // Made hidden, so that merely asking for the view does not make the row look selected;
        // updateSelectionAppearance reveals it.
        view->setHidden(true);
        m_selectedBackgroundView = view;
        // The flag tells setSelectionStyle and setGroupPosition that the static_cast to
        // SelectionBackgroundView is valid. It must be false whenever the view came from a caller.
        m_defaultSelectedBackground = true;
        insertSubviewBelowSubview(view, m_contentView);
        setNeedsLayout();
    }
    return m_selectedBackgroundView;
}

void UITableViewCell::setSelectedBackgroundView(UIView *view)
{
    if (view == m_selectedBackgroundView)
        return;
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->release();
    m_selectedBackgroundView = view;
    m_defaultSelectedBackground = false;
    if (view) {
        insertSubviewBelowSubview(view, m_contentView);
        view->setHidden(true);
    }
    // Shows the new view at once if the row is already selected or highlighted. If the caller
    // passed null in that state, and the style is not None, this makes the default background
    // again through selectedBackgroundView.
    updateSelectionAppearance(false);
    setNeedsLayout();
}

// ---------------------------------------------------------------- accessory

void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type)
{
    if (type == m_accessoryType)
        return;
    m_accessoryType = type;
    ensureBuiltinAccessory();
    setNeedsLayout();
}

void UITableViewCell::setAccessoryView(UIView *view)
{
    // A view set here takes precedence over the built-in mark, which is kept and only hidden
    // during layout; passing null brings the mark back.
    if (view == m_accessoryView)
        return;
    if (m_accessoryView)
        m_accessoryView->release();
    m_accessoryView = view;
    if (view)
        addSubview(view);
    setNeedsLayout();
}

void UITableViewCell::ensureBuiltinAccessory()
{
    // Both parts are needed: the type alone would match after the accessory view has gone, and no
    // new one would be made.
    if (m_builtinAccessory && m_builtinAccessoryType == m_accessoryType)
        return;
    if (m_builtinAccessory)
        m_builtinAccessory->release();
    m_builtinAccessory = nullptr;
    m_builtinAccessoryType = m_accessoryType;
    UIView *made = nullptr;
    switch (m_accessoryType) {
    case UITableViewCellAccessoryNone:
        break;
    case UITableViewCellAccessoryDisclosureIndicator: {
        // The pictures are drawn once, at first use, and shared by the cells that need them.
        static const UIImage normal = chevronImage(QColor(128, 128, 128));
        static const UIImage white = chevronImage(Qt::white);
        auto *view = new UIImageView(normal);
        view->setHighlightedImage(white);
        made = view;
        break;
    }
    case UITableViewCellAccessoryCheckmark: {
        static const UIImage normal = checkmarkImage(QColor(50, 79, 133));
        static const UIImage white = checkmarkImage(Qt::white);
        auto *view = new UIImageView(normal);
        view->setHighlightedImage(white);
        made = view;
        break;
    }
    case UITableViewCellAccessoryDetailDisclosureButton: {
        static const UIImage image = detailDisclosureImage();
        UIButton *button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setImageForState(image, UIControlStateNormal);
        // Layout moves an accessory but keeps its size, so the button needs its full size from the
        // start.
        button->setFrame(QRectF(QPointF(0, 0), image.size()));
        // The action is given by name, so the compiler does not notice if the method is renamed
        // and this string is not.
        button->addTargetActionForControlEvents(
            this, "accessoryButtonTapped", UIControlEventTouchUpInside);
        made = button;
        break;
    }
    }
    if (made) {
        m_builtinAccessory = made;
        addSubview(made);
        // The mark may be made while the row is already selected, after the highlight pass has
        // run, so it takes the current look here.
        setHighlightedTree(made,
            (m_highlighted || m_selected) && m_selectionStyle != UITableViewCellSelectionStyleNone);
    }
}

UIButton *UITableViewCell::detailDisclosureButton() const
{
    return m_builtinAccessoryType == UITableViewCellAccessoryDetailDisclosureButton
        ? qobject_cast<UIButton *>(m_builtinAccessory.data())
        : nullptr;
}

UIView *UITableViewCell::shownAccessory() const
{
    // Neither accessory shows during editing or beside the Delete button; layoutSubviews then
    // gives their width to the content view.
    if (m_editing || m_showingDelete)
        return nullptr;
    if (m_accessoryView)
        return m_accessoryView.data();
    return m_builtinAccessory.data();
}

void UITableViewCell::accessoryButtonTapped()
{
    if (UITableView *table = tableView())
        table->cellAccessoryButtonTapped(this);
}

// ---------------------------------------------------------------- selection

void UITableViewCell::setSelectionStyle(UITableViewCellSelectionStyle style)
{
    m_selectionStyle = style;
    // If the default background does not exist yet there is nothing to update:
    // selectedBackgroundView copies the stored style when it makes one.
    if (m_defaultSelectedBackground && m_selectedBackgroundView) {
        static_cast<SelectionBackgroundView *>(m_selectedBackgroundView.data())->style = style;
        m_selectedBackgroundView->setNeedsDisplay();
    }
    updateSelectionAppearance(false);
}

void UITableViewCell::setSelectedAnimated(bool selected, bool animated)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Only deselecting may fade; a selection appears at once. If the row is still highlighted it
    // goes on showing the background, and nothing fades.
    updateSelectionAppearance(animated && !selected);
}

void UITableViewCell::setHighlightedAnimated(bool highlighted, bool animated)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    updateSelectionAppearance(animated && !highlighted);
}

void UITableViewCell::updateSelectionAppearance(bool animatedDeselect)
{
    const bool show
        = (m_selected || m_highlighted) && m_selectionStyle != UITableViewCellSelectionStyleNone;
    // Each change of look makes the end of an earlier fade out of date. For example, a deselect at
    // generation 5 starts a fade; a new selection within its 0.3 seconds raises the count to 6 and
    // shows the background. When the fade's completion runs it finds 5 against 6 and leaves the
    // background visible.
    ++m_fadeGeneration;
    if (show) {
        UIView *bg = selectedBackgroundView();
        bg->setAlpha(1);
        bg->setHidden(false);
    } else if (m_selectedBackgroundView && !m_selectedBackgroundView->isHidden()) {
        UIView *bg = m_selectedBackgroundView.data();
        if (animatedDeselect && UIView::areAnimationsEnabled()) {
            const int generation = m_fadeGeneration;
            // The background can be replaced during the fade, so the completion holds a guarded
            // pointer, which turns null when the view is destroyed.
            QPointer<UIView> guard(bg);
            UIAnimationCompletion::animate(
                QStringLiteral("UITableViewCellDeselect"), 0.3, this, [bg] { bg->setAlpha(0); },
                [this, guard, generation] {
                    if (!guard || generation != m_fadeGeneration)
                        return;
                    // Hidden first, then made opaque again, so the restored view does not flash up
                    // at the end of the fade.
                    guard->setHidden(true);
                    guard->setAlpha(1);
                });
        } else {
            bg->setHidden(true);
            bg->setAlpha(1);
        }
    }
    // Text and marks change back at once, even while the background is still fading out.
    setHighlightedTree(m_contentView, show);
    setHighlightedTree(m_builtinAccessory.data(), show);
}

// ---------------------------------------------------------------- editing

void UITableViewCell::setEditingAnimated(bool editing, bool)
{
    if (editing == m_editing)
        return;
    // Leaving editing mode also takes away a Delete button that is showing; entering it does not
    // change that state.
    m_editing = editing;
    if (!editing)
        m_showingDelete = false;
    setNeedsLayout();
    // Runs the layout now, so the new frames are in place when the call returns.
    layoutIfNeeded();
}

void UITableViewCell::setEditingStyle(UITableViewCellEditingStyle style)
{
    if (style == m_editingStyle)
        return;
    m_editingStyle = style;
    setNeedsLayout();
}

void UITableViewCell::setShowingDeleteConfirmationAnimated(bool showing, bool)
{
    if (showing == m_showingDelete)
        return;
    m_showingDelete = showing;
    setNeedsLayout();
    layoutIfNeeded();
}

void UITableViewCell::editingControlTapped()
{
    if (UITableView *table = tableView())
        table->cellEditingControlTapped(this);
}

void UITableViewCell::deleteButtonTapped()
{
    if (UITableView *table = tableView())
        table->cellDeleteConfirmed(this);
}

void UITableViewCell::prepareForReuse()
{
    // Only the Delete state, highlight and selection are reset. Texts, image, accessory and
    // colours stay from the previous row, so whoever fills a reused cell must set them again.
    m_showingDelete = false;
    setHighlighted(false);
    setSelected(false);
}

// ---------------------------------------------------------------- layout

void UITableViewCell::setSeparator(UITableViewCellSeparatorStyle style, const UIColor &color)
{
    if (style == m_separatorStyle && color == m_separatorColor)
        return;
    // Only a change to or from None alters the space left for the content: a 44-point row has 44
    // points without a line and 43 with one. Other changes just repaint.
    const bool heightChanged = (style == UITableViewCellSeparatorStyleNone)
        != (m_separatorStyle == UITableViewCellSeparatorStyleNone);
    m_separatorStyle = style;
    m_separatorColor = color;
    if (heightChanged)
        setNeedsLayout();
    update();
}

void UITableViewCell::setGroupPosition(GroupPosition position)
{
    if (position == m_groupPosition)
        return;
    m_groupPosition = position;
    if (m_defaultSelectedBackground && m_selectedBackgroundView) {
        static_cast<SelectionBackgroundView *>(m_selectedBackgroundView.data())->position
            = position;
        m_selectedBackgroundView->setNeedsDisplay();
    }
    setNeedsLayout();
    update();
}

qreal UITableViewCell::separatorHeight() const
{
    return m_separatorStyle == UITableViewCellSeparatorStyleNone ? 0 : 1;
}

void UITableViewCell::layoutSubviews()
{
    const QRectF b(QPointF(0, 0), bounds().size());
    // The point at the bottom is kept free so that the backgrounds and the content view do not
    // cover the separator.
    const qreal rowHeight = qMax<qreal>(0, b.height() - separatorHeight());
    const QRectF full(0, 0, b.width(), rowHeight);
    if (m_backgroundView)
        m_backgroundView->setFrame(full);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(full);

    // The free space between left and right shrinks as controls are placed, from the edges
    // inwards. In a 320 by 44 row with a separator, a 10 by 14 accessory goes to x = 320 - 10 - 10
    // = 300 and y = round(29 / 2) = 15, and right becomes 295. With no delete control the content
    // view is then 295 by 43.
    qreal left = 0;
    qreal right = b.width();

    const bool showControl = m_editing && m_editingStyle == UITableViewCellEditingStyleDelete;
    // The control is made the first time it is needed and afterwards only hidden, so later
    // switches of editing mode reuse it.
    if (showControl && !m_editingControl) {
        UIButton *control = UIButton::buttonWithType(UIButtonTypeCustom);
        control->addTargetActionForControlEvents(
            this, "editingControlTapped", UIControlEventTouchUpInside);
        m_editingControl = control;
        addSubview(control);
    }
    if (m_editingControl) {
        static const UIImage flat = deleteControlImage(false);
        static const UIImage turned = deleteControlImage(true);
        // The bar stands upright while this row's Delete button shows, and lies flat otherwise.
        m_editingControl->setImageForState(m_showingDelete ? turned : flat, UIControlStateNormal);
        m_editingControl->setFrame(QRectF(
            QPointF(2, (rowHeight - kEditingControlSize.height()) / 2), kEditingControlSize));
        m_editingControl->setHidden(!showControl);
        if (showControl)
            left = kEditingIndent;
    }

    if (m_showingDelete && !m_deleteButton) {
        static const UIImage background = deleteButtonBackground();
        UIButton *button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setBackgroundImageForState(background, UIControlStateNormal);
        button->setTitleForState(UIKitText("Delete", "Elimina"), UIControlStateNormal);
        button->setTitleColorForState(UIColor::whiteColor(), UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(13));
        button->addTargetActionForControlEvents(
            this, "deleteButtonTapped", UIControlEventTouchUpInside);
        m_deleteButton = button;
        addSubview(button);
    }
    if (m_deleteButton) {
        m_deleteButton->setHidden(!m_showingDelete);
        if (m_showingDelete) {
            // In a 320-point row the button starts at 320 - 10 - 64 = 246, and the content ends
            // five points before it, at 241.
            const qreal x = right - kMargin - kDeleteButtonSize.width();
            m_deleteButton->setFrame(QRectF(
                QPointF(x, (rowHeight - kDeleteButtonSize.height()) / 2), kDeleteButtonSize));
            // Views added to the cell after the button was made would otherwise lie over it and
            // could take its taps.
            bringSubviewToFront(m_deleteButton);
            right = x - 5;
        }
    }

    UIView *shown = shownAccessory();
    for (UIView *acc : { static_cast<UIView *>(m_accessoryView.data()),
             static_cast<UIView *>(m_builtinAccessory.data()) }) {
        // The accessory that lost its place must be hidden here, because both stay subviews of the
        // cell.
        if (acc && acc != shown)
            acc->setHidden(true);
    }
    if (shown) {
        shown->setHidden(false);
        const QSizeF s = shown->bounds().size();
        const qreal x = right - kMargin - s.width();
        shown->setFrame(QRectF(QPointF(x, std::round((rowHeight - s.height()) / 2)), s));
        right = x - 5;
    }

    // The width stops at zero when the controls need more room than a narrow row has.
    m_contentView->setFrame(QRectF(left, 0, qMax<qreal>(0, right - left), rowHeight));
    // Must follow the line above, since it measures the content view's new bounds.
    layoutBuiltinViews();
}

void UITableViewCell::layoutBuiltinViews()
{
    const QSizeF area = m_contentView->bounds().size();
    const qreal h = area.height();
    qreal x = kMargin;

    if (m_imageView) {
        const UIImage image = m_imageView->image();
        // An empty image view takes no room, and the text starts at the margin as if there were
        // none.
        if (image.isNull()) {
            m_imageView->setFrame(QRectF());
        } else {
            QSizeF s = image.size();
            if (s.height() > h && s.height() > 0)
                s = QSizeF(s.width() * h / s.height(), h);
            // The width is tested after shrinking. A 60 by 60 image in a 43-point row becomes 43
            // by 43 and sits flush left, with the text at 43 + 8 = 51; a 29-point image keeps the
            // 5-point inset, with the text at 42.
            const qreal ix = s.width() >= 40 ? 0 : kImageMargin;
            m_imageView->setFrame(QRectF(QPointF(ix, std::round((h - s.height()) / 2)), s));
            x = ix + s.width() + 8;
        }
    }

    const qreal width = qMax<qreal>(0, area.width() - x - kMargin);
    switch (m_style) {
    case UITableViewCellStyleDefault:
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(x, 0, width, h));
        break;
    case UITableViewCellStyleSubtitle: {
        const qreal th = m_textLabel ? m_textLabel->font().lineHeight() : 0;
        const bool hasDetail = m_detailTextLabel && !m_detailTextLabel->text().isEmpty();
        const qreal dh = hasDetail ? m_detailTextLabel->font().lineHeight() : 0;
        // The two lines are centred as one block. With line heights of 22 and 18 in 43 points, the
        // title starts at round(1.5) = 2 and the detail at 24. A missing or empty detail counts as
        // zero height, so the title is centred alone.
        const qreal top = std::round((h - th - dh) / 2);
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(x, top, width, th));
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame(QRectF(x, top + th, width, dh));
        break;
    }
    case UITableViewCellStyleValue1: {
        qreal dw = 0;
        if (m_detailTextLabel && !m_detailTextLabel->text().isEmpty()) {
            // The detail is served first, up to the full width, and the title gets the rest. With
            // 275 points starting at x = 10, a detail 80 wide sits at 205, and the title has 275 -
            // 80 - 6 = 189.
            dw = qMin(width, m_detailTextLabel->sizeThatFits(QSizeF(width, h)).width());
            m_detailTextLabel->setFrame(QRectF(x + width - dw, 0, dw, h));
        } else if (m_detailTextLabel) {
            m_detailTextLabel->setFrame(QRectF(x + width, 0, 0, h));
        }
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(x, 0, qMax<qreal>(0, width - dw - (dw > 0 ? 6 : 0)), h));
        break;
    }
    case UITableViewCellStyleValue2: {
        // The title's column is fixed, so details line up from row to row: with the text starting
        // at 10, they begin at 10 + 67 + 6 = 83.
        const qreal column = 67;
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(x, 0, column, h));
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame(
                QRectF(x + column + 6, 0, qMax<qreal>(0, width - column - 6), h));
        break;
    }
    }
}

// ---------------------------------------------------------------- drawing

void UITableViewCell::paint(
    QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (m_groupPosition == NotGrouped) {
        UIView::paint(painter, option, widget);
        return;
    }
    // A grouped row paints its part of the group's rounded box: the fill of
    // its background colour and the outline in the separator colour. The
    // rows below the first leave their top edge to the row above.
    const QRectF r = boundingRect();
    painter->save();
    painter->setClipRect(r);
    painter->setRenderHint(QPainter::Antialiasing);
    const bool ownsTop = m_groupPosition == GroupTop || m_groupPosition == GroupSingle;
    // Half a point inwards puts the one-point outline wholly inside the row: at 44 points high,
    // the bottom line covers 43 to 44. In rows below the first, the top edge is moved to -1, where
    // the clip cuts it off; without that, two lines would show between neighbours.
    const QRectF shape = r.adjusted(0.5, ownsTop ? 0.5 : -1, -0.5, -0.5);
    const QPainterPath path = groupPath(shape, m_groupPosition);
    const UIColor bg = presentationBackgroundColor();
    if (!bg.isClear())
        painter->fillPath(path, bg.brush());
    if (m_separatorStyle != UITableViewCellSeparatorStyleNone && !m_separatorColor.isClear()) {
        painter->setPen(QPen(m_separatorColor.toQColor(), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
    }
    painter->restore();
    // The restore before this has removed the clip and the antialiasing, so drawRect starts from
    // the painter's original state; this second pair keeps its own changes from reaching later
    // drawing.
    painter->save();
    drawRect(painter, r);
    painter->restore();
}

void UITableViewCell::drawRect(QPainter *painter, const QRectF &rect)
{
    // A grouped row already has its line from the outline in paint, so drawing one here would
    // double it.
    if (m_groupPosition != NotGrouped || m_separatorStyle == UITableViewCellSeparatorStyleNone
        || m_separatorColor.isClear())
        return;
    const QRectF line(rect.left(), rect.bottom() - 1, rect.width(), 1);
    painter->fillRect(line, m_separatorColor.toQColor());
    // The etched look comes from a pale, half-transparent line just above the separator: in a
    // 44-point row, at 42 to 43 over the line at 43 to 44.
    if (m_separatorStyle == UITableViewCellSeparatorStyleSingleLineEtched)
        painter->fillRect(line.translated(0, -1), QColor(255, 255, 255, 160));
}

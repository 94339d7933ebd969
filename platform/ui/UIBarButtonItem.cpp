/*
 * Keeps the data behind one bar button and announces edits to it. The constructors set the look
 * and pass target and action through init(); the setters here emit changed() only when a value
 * really differs, so listeners are not woken for nothing. A tap returns through trigger(), which
 * runs the stored action on the target.
 */
#include "UIBarButtonItem.h"

#include "NSObject.h"
#include "UIKitText.h"
#include "UIView.h"

UIBarButtonItem::UIBarButtonItem(const QString &title, UIBarButtonItemStyle style,
                                 QObject *target, QByteArrayView action, QObject *parent)
    : QObject(parent), m_title(title), m_style(style)
{
    init(target, action);
}

UIBarButtonItem::UIBarButtonItem(const UIImage &image, UIBarButtonItemStyle style,
                                 QObject *target, QByteArrayView action, QObject *parent)
    : QObject(parent), m_image(image), m_style(style)
{
    init(target, action);
}

UIBarButtonItem::UIBarButtonItem(UIBarButtonSystemItem systemItem, QObject *target,
                                 QByteArrayView action, QObject *parent)
    : QObject(parent), m_style(UIBarButtonItemStyleBordered), m_system(true),
      m_systemItem(systemItem)
{
    if (systemItem == UIBarButtonSystemItemDone || systemItem == UIBarButtonSystemItemSave)
        m_style = UIBarButtonItemStyleDone;
    init(target, action);
}

// No action is stored here, so trigger() answers false for such an item until setAction() gives it
// one.
UIBarButtonItem::UIBarButtonItem(UIView *customView, QObject *parent)
    : QObject(parent), m_customView(customView)
{
}

// A view that has a superview is left to it. The QPointer reads null once the view is destroyed,
// so it is not deleted twice.
UIBarButtonItem::~UIBarButtonItem()
{
    // A custom view not shown on a bar is still ours.
    if (m_customView && !m_customView->superview())
        delete m_customView.data();
}

void UIBarButtonItem::init(QObject *target, QByteArrayView action)
{
    // The target is not owned, and its QPointer turns null when it is destroyed. The action is
    // copied, so the caller's buffer need not outlive the call.
    m_target = target;
    m_action = action.toByteArray();
}

UIView *UIBarButtonItem::customView() const { return m_customView.data(); }

void UIBarButtonItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void UIBarButtonItem::setImage(const UIImage &image)
{
    if (m_image.isSameAs(image))
        return;
    m_image = image;
    emit changed();
}

void UIBarButtonItem::setStyle(UIBarButtonItemStyle style)
{
    if (m_style == style)
        return;
    m_style = style;
    emit changed();
}

void UIBarButtonItem::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void UIBarButtonItem::setWidth(qreal width)
{
    if (m_width == width)
        return;
    m_width = width;
    emit changed();
}

bool UIBarButtonItem::trigger()
{
    // Spaces never run an action, even an enabled one with an action set.
    if (!m_enabled || isSpace() || m_action.isEmpty())
        return false;
    return NSObject::performSelector(m_target.data(), m_action, {NSObject::object(this)});
}

QString UIBarButtonItem::systemItemTitle(UIBarButtonSystemItem item)
{
    switch (item) {
    case UIBarButtonSystemItemDone:
        return UIKitText("Done", "Fine");
    case UIBarButtonSystemItemCancel:
        return UIKitText("Cancel", "Annulla");
    case UIBarButtonSystemItemEdit:
        return UIKitText("Edit", "Modifica");
    case UIBarButtonSystemItemSave:
        return UIKitText("Save", "Salva");
    default:
        return QString();
    }
}

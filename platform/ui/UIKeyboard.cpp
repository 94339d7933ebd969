/*
 * Tracks which view is editing and tells listeners when the keyboard appears or goes away. Showing
 * is immediate, while hiding is scheduled and checked again in hideIfIdle, so a new editor can
 * cancel it.
 */
#include "UIKeyboard.h"

#include "PlatformScheduler.h"
#include "UIView.h"
#include "UIWindow.h"

UIKeyboard *UIKeyboard::instance()
{
    static UIKeyboard *keyboard = new UIKeyboard;
    return keyboard;
}

bool UIKeyboard::isVisible()
{
    return instance()->m_visible;
}

QRectF UIKeyboard::frame()
{
    return QRectF(0, UIWindow::kScreenHeight - kHeight, UIWindow::kScreenWidth, kHeight);
}

UIView *UIKeyboard::firstResponder()
{
    return instance()->m_firstResponder.data();
}

bool UIKeyboard::endEditing()
{
    UIView *view = firstResponder();
    return !view || view->resignFirstResponder();
}

void UIKeyboard::setFirstResponder(UIView *view)
{
    UIKeyboard *k = instance();
    k->m_firstResponder = view;
    if (view) {
        // Moving from one field to another may pass through null: dropping the hide scheduled then
        // means no signals are sent.
        PlatformScheduler::cancel(k->m_hideTask);
        k->m_hideTask = 0;
        if (!k->m_visible) {
            k->m_visible = true;
            emit k->keyboardWillShow(frame());
            emit k->keyboardDidShow(frame());
        }
        return;
    }
    // One pending hide is enough, however often null is set.
    if (k->m_visible && !PlatformScheduler::isPending(k->m_hideTask))
        k->m_hideTask = PlatformScheduler::schedule(0, k, [k] { k->hideIfIdle(); });
}

void UIKeyboard::hideIfIdle()
{
    m_hideTask = 0;
    if (m_firstResponder || !m_visible)
        return;
    m_visible = false;
    emit keyboardWillHide(frame());
    emit keyboardDidHide(frame());
}

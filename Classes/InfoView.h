#pragma once

#include "UIButton.h"
#include "UILabel.h"
#include "UITextView.h"
#include "UIView.h"

#include <QPointer>

// A full-screen dark panel over the window with a title, a scrolling text
// and a close button. The caller fills the title and the text and adds the
// overlay to the window; the close button fades it out and hides it.
class InfoView : public UIView
{
    Q_OBJECT
public:
    // Whatever frame is asked for, the overlay covers the whole screen.
    explicit InfoView(const QRectF &frame = QRectF());
    ~InfoView() override;

    UILabel *title() const { return m_title.data(); }
    void setTitle(UILabel *label);
    UITextView *textView() const { return m_textView.data(); }
    void setTextView(UITextView *textView);
    UIButton *closeButton() const { return m_closeButton.data(); }

public slots:
    // Fades the overlay out ("scompaio", 0.5 s), then destroy().
    void close();
    // Hides the overlay and lets it go: nothing refers to it afterwards.
    void destroy();

private:
    QPointer<UILabel> m_title;
    QPointer<UITextView> m_textView;
    QPointer<UIButton> m_closeButton;
};

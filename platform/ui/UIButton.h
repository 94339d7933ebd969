#pragma once

#include "UIControl.h"
#include "UIGeometry.h"
#include "UIImage.h"

#include <QHash>

class UIImageView;
class UILabel;

enum UIButtonType {
    UIButtonTypeCustom,
    UIButtonTypeRoundedRect,
    UIButtonTypeDetailDisclosure,
    UIButtonTypeInfoLight,
    UIButtonTypeInfoDark,
    UIButtonTypeContactAdd,
};

// A push button. Title, title colour, title shadow colour, image and
// background image are set per control state; a state without its own value
// shows the normal state's (a selected and highlighted button first tries
// the selected state's). The background image fills the bounds; the image
// and the title sit side by side in the middle (by the content alignments
// and edge insets). The rounded-rectangle type draws the platform's white
// rounded box with a blue title, blue with a white title while pressed.
class UIButton : public UIControl
{
    Q_OBJECT
public:
    // A new button, owned by the caller until added to a view.
    static UIButton *buttonWithType(UIButtonType type);
    explicit UIButton(const QRectF &frame = QRectF());

    UIButtonType buttonType() const { return m_type; }

    void setTitleForState(const QString &title, unsigned state);
    void setTitleColorForState(const UIColor &color, unsigned state);
    void setTitleShadowColorForState(const UIColor &color, unsigned state);
    void setImageForState(const UIImage &image, unsigned state);
    void setBackgroundImageForState(const UIImage &image, unsigned state);
    QString titleForState(unsigned state) const;
    UIColor titleColorForState(unsigned state) const;
    UIColor titleShadowColorForState(unsigned state) const;
    UIImage imageForState(unsigned state) const;
    UIImage backgroundImageForState(unsigned state) const;

    QString currentTitle() const { return titleForState(state()); }
    UIColor currentTitleColor() const { return titleColorForState(state()); }
    UIColor currentTitleShadowColor() const { return titleShadowColorForState(state()); }
    UIImage currentImage() const { return imageForState(state()); }
    UIImage currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The label that draws the title (its font, line breaks, shadow offset
    // are the button's to set) and the view that draws the image.
    UILabel *titleLabel() const { return m_titleLabel; }
    UIImageView *imageView() const { return m_imageView; }

    // A soft white glow in the middle while pressed, fading out briefly after.
    bool showsTouchWhenHighlighted() const { return m_showsTouch; }
    void setShowsTouchWhenHighlighted(bool on);
    bool isGlowing() const { return m_glow > 0; }
    bool adjustsImageWhenHighlighted() const { return m_adjustsImageHighlighted; }
    void setAdjustsImageWhenHighlighted(bool on);
    bool adjustsImageWhenDisabled() const { return m_adjustsImageDisabled; }
    void setAdjustsImageWhenDisabled(bool on);
    bool reversesTitleShadowWhenHighlighted() const { return m_reversesShadow; }
    void setReversesTitleShadowWhenHighlighted(bool on);

    UIEdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const UIEdgeInsets &insets);
    UIEdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const UIEdgeInsets &insets);
    UIEdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const UIEdgeInsets &insets);

    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF &size) const override;
    void drawRect(QPainter *painter, const QRectF &rect) override;

protected:
    void stateChanged() override;

private:
    template <typename T>
    static T lookup(const QHash<unsigned, T> &table, unsigned state, const T &fallback);
    void updateContent();
    void fadeGlow();

    UIButtonType m_type = UIButtonTypeCustom;
    QHash<unsigned, QString> m_titles;
    QHash<unsigned, UIColor> m_titleColors;
    QHash<unsigned, UIColor> m_shadowColors;
    QHash<unsigned, UIImage> m_images;
    QHash<unsigned, UIImage> m_backgrounds;
    UILabel *m_titleLabel = nullptr;
    UIImageView *m_imageView = nullptr;
    UIEdgeInsets m_contentInsets;
    UIEdgeInsets m_titleInsets;
    UIEdgeInsets m_imageInsets;
    bool m_showsTouch = false;
    bool m_adjustsImageHighlighted = true;
    bool m_adjustsImageDisabled = true;
    bool m_reversesShadow = false;
    bool m_shadowReversed = false;
    qreal m_glow = 0;
    quint64 m_glowTask = 0;
};

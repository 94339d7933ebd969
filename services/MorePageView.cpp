/*
 * Builds the transparent page and the captions that other screens place on it. Each function adds
 * what it creates to its parent view and returns a plain pointer for the caller to go on setting
 * up.
 */
#include "MorePageView.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIView.h"

UIView *MorePageView::makePage(UIImageView **backgroundOut)
{
    auto *view = new UIView(QRectF(0, 0, 320, 367));
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view->setBackgroundColor(UIColor::clearColor());

    auto *background = new UIImageView(view->bounds());
    background->setImage(UIImage::imageNamed(QStringLiteral("mainViewBG")));
    background->setContentMode(UIViewContentModeTopLeft);
    // The top-left mode draws the picture unscaled, so whatever reaches past the view has to be
    // cut off.
    background->setClipsToBounds(true);
    // The same mask as the page, so that the picture's view grows and shrinks with it.
    background->setAutoresizingMask(view->autoresizingMask());
    view->addSubview(background);
    if (backgroundOut)
        *backgroundOut = background;
    return view;
}

UILabel *MorePageView::makeCaption(UIView *parent, const QRectF &frame, const UIFont &font)
{
    auto *label = new UILabel(frame);
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextColor(UIColor::whiteColor());
    label->setShadowColor(UIColor::blackColor());
    label->setShadowOffset(QSizeF(0, -1));
    label->setFont(font);
    parent->addSubview(label);
    return label;
}

#include "MorePageView.h"

#include "UIColor.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIView.h"

UIView *MorePageView::makePage(UIImageView **backgroundOut)
{
    auto *view = new UIView(QRectF(0, 0, 320, 367));
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view->setBackgroundColor(UIColor::clearColor());

    auto *background = new UIImageView(view->bounds());
    background->setImage(UIImage::imageNamed(QStringLiteral("mainViewBG")));
    background->setContentMode(UIViewContentModeTopLeft);
    background->setClipsToBounds(true);
    background->setAutoresizingMask(view->autoresizingMask());
    view->addSubview(background);
    if (backgroundOut)
        *backgroundOut = background;
    return view;
}

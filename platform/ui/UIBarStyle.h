#pragma once

#include "UIColor.h"

// The looks of navigation bars, toolbars and action sheets.
enum UIBarStyle {
    UIBarStyleDefault = 0, // blue-gray
    UIBarStyleBlack = 1,
    UIBarStyleBlackOpaque = 1,
    UIBarStyleBlackTranslucent = 2,
};

// The bar's base colour for a style, or the tint when one is set.
inline QColor UIBarBaseColor(UIBarStyle style, const UIColor &tint)
{
    if (tint.isValid() && !tint.isPattern())
        return tint.toQColor();
    return style == UIBarStyleDefault ? QColor(109, 132, 162) : QColor(32, 32, 32);
}

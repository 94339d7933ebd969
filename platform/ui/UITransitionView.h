#pragma once

#include "UIView.h"

// The container in which a tab bar controller shows the selected screen.
// Its class name is part of the platform's contract: a subclass of the tab
// bar controller finds it among the controller view's subviews by the name
// "UITransitionView" and may reshape it.
class UITransitionView : public UIView
{
    Q_OBJECT
public:
    explicit UITransitionView(const QRectF &frame = QRectF());
};

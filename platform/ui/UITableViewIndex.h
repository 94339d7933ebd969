#pragma once

#include "UIView.h"

#include <QStringList>

class UITableView;

// The section index strip of a table: its titles stacked in a column at the
// table's right edge. Touching an entry, or dragging the finger along the
// strip, asks the table to jump to each entry the finger reaches; the strip
// darkens while it is touched.
class UITableViewIndex : public UIView
{
    Q_OBJECT
public:
    explicit UITableViewIndex(UITableView *table);

    QStringList titles() const { return m_titles; }
    void setTitles(const QStringList &titles);
    // The entry at `y` in the strip's own coordinates (clamped to the first
    // and last), -1 when there are no titles.
    int entryAtY(qreal y) const;
    // Where entry `index` is drawn, in the strip's coordinates.
    QRectF rectForEntry(int index) const;
    bool isTracking() const { return m_tracking; }

    void drawRect(QPainter *painter, const QRectF &rect) override;
    void touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesMovedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesCancelledWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;

private:
    qreal entryHeight() const;
    qreal entriesTop() const;
    void track(const UITouch &touch);

    UITableView *m_table;
    QStringList m_titles;
    bool m_tracking = false;
    int m_lastEntry = -1;
};

#pragma once

#include "UIButton.h"
#include "UIColor.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIView.h"

#include <QPointer>
#include <QString>

class UITableView;

// The built-in layouts of a cell's labels and image.
enum UITableViewCellStyle {
    UITableViewCellStyleDefault, // image, one bold text label
    UITableViewCellStyleValue1, // text at the left, blue detail right-aligned at the right
    UITableViewCellStyleValue2, // small blue caption right-aligned in a column, detail after it
    UITableViewCellStyleSubtitle, // image, text above a smaller gray detail
};

enum UITableViewCellSelectionStyle {
    UITableViewCellSelectionStyleNone,
    UITableViewCellSelectionStyleBlue,
    UITableViewCellSelectionStyleGray,
};

enum UITableViewCellAccessoryType {
    UITableViewCellAccessoryNone,
    UITableViewCellAccessoryDisclosureIndicator,
    UITableViewCellAccessoryDetailDisclosureButton,
    UITableViewCellAccessoryCheckmark,
};

enum UITableViewCellEditingStyle {
    UITableViewCellEditingStyleNone,
    UITableViewCellEditingStyleDelete,
    UITableViewCellEditingStyleInsert,
};

enum UITableViewCellSeparatorStyle {
    UITableViewCellSeparatorStyleNone,
    UITableViewCellSeparatorStyleSingleLine,
    UITableViewCellSeparatorStyleSingleLineEtched,
};

// One row of a table view.
//
// The cell's own subviews, back to front: the background view, the selected
// background view (shown while the cell is highlighted or selected, unless
// the selection style is none), the content view, the accessory, and in
// editing mode the delete control at the left and the Delete button at the
// right. The built-in labels and the image view live in the content view and
// are made on first use, so that a subclass that brings labels of its own
// (added to contentView()) carries no unused ones. A subclass that moves
// things in layoutSubviews() calls the base class first.
//
// While the cell is highlighted or selected every label and image view in
// the content view and the accessory show their highlighted look (the
// built-in labels turn white unless told otherwise).
//
// Ownership: a cell belongs to its table while it is shown or waits in the
// table's reuse queue; a cell handed out by dequeueReusableCellWithIdentifier
// is the same object that scrolled out, still owned by the table.
class UITableViewCell : public UIView
{
    Q_OBJECT
public:
    // The table's layout of grouped rows: where the row sits in its group.
    enum GroupPosition { NotGrouped, GroupSingle, GroupTop, GroupMiddle, GroupBottom };

    static constexpr qreal kEditingIndent = 32;

    UITableViewCell(UITableViewCellStyle style, const QString &reuseIdentifier);
    // The phone's initWithFrame:reuseIdentifier: (default style).
    UITableViewCell(const QRectF &frame, const QString &reuseIdentifier);
    ~UITableViewCell() override;

    UITableViewCellStyle style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    UIView *contentView() const { return m_contentView; }
    UILabel *textLabel();
    // Null in the default style, which has no detail.
    UILabel *detailTextLabel();
    UIImageView *imageView();

    // Owned by the cell; a replaced view is released.
    UIView *backgroundView() const { return m_backgroundView.data(); }
    void setBackgroundView(UIView *view);
    // A gradient of the selection style's colour unless one is set.
    UIView *selectedBackgroundView();
    void setSelectedBackgroundView(UIView *view);

    UITableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(UITableViewCellAccessoryType type);
    // A view of the caller's in the accessory's place (owned by the cell,
    // shown instead of the accessory type).
    UIView *accessoryView() const { return m_accessoryView.data(); }
    void setAccessoryView(UIView *view);

    UITableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(UITableViewCellSelectionStyle style);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { setSelectedAnimated(selected, false); }
    // An animated deselection fades the selected background out.
    virtual void setSelectedAnimated(bool selected, bool animated);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { setHighlightedAnimated(highlighted, false); }
    virtual void setHighlightedAnimated(bool highlighted, bool animated);

    // Editing mode: the delete control at the left (for rows whose editing
    // style is delete), the content moved right, the accessory hidden.
    bool isEditing() const { return m_editing; }
    virtual void setEditingAnimated(bool editing, bool animated);
    UITableViewCellEditingStyle editingStyle() const { return m_editingStyle; }
    // The red Delete button at the right, from a swipe or the delete control.
    bool showingDeleteConfirmation() const { return m_showingDelete; }

    // A colour set here is the cell's own; until then a cell in a plain
    // table shows the table's background colour (white elsewhere).
    void setBackgroundColor(const UIColor &color) override;

    // Called by the table before it hands the cell out again.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void drawRect(QPainter *painter, const QRectF &rect) override;

    // The controls of editing mode (for the table and for tests).
    UIButton *editingControl() const { return m_editingControl.data(); }
    UIButton *deleteConfirmationButton() const { return m_deleteButton.data(); }
    UIButton *detailDisclosureButton() const;
    // What the accessory area shows now (the accessory view, the built-in
    // accessory, or null).
    UIView *shownAccessory() const;

    // --- set by the table --------------------------------------------------
    void setSeparator(UITableViewCellSeparatorStyle style, const UIColor &color);
    void setTableBackgroundColor(const UIColor &color);
    void setGroupPosition(GroupPosition position);
    GroupPosition groupPosition() const { return m_groupPosition; }
    void setEditingStyle(UITableViewCellEditingStyle style);
    void setShowingDeleteConfirmationAnimated(bool showing, bool animated);
    // The table this cell is shown in (null while it waits for reuse).
    UITableView *tableView() const;

private slots:
    void editingControlTapped();
    void deleteButtonTapped();
    void accessoryButtonTapped();

private:
    void init();
    void ensureBuiltinAccessory();
    void updateSelectionAppearance(bool animatedDeselect);
    void layoutBuiltinViews();
    qreal separatorHeight() const;

    UITableViewCellStyle m_style = UITableViewCellStyleDefault;
    QString m_reuseIdentifier;
    UIView *m_contentView = nullptr;
    QPointer<UILabel> m_textLabel;
    QPointer<UILabel> m_detailTextLabel;
    QPointer<UIImageView> m_imageView;
    QPointer<UIView> m_backgroundView;
    QPointer<UIView> m_selectedBackgroundView;
    bool m_defaultSelectedBackground = false;
    UITableViewCellAccessoryType m_accessoryType = UITableViewCellAccessoryNone;
    QPointer<UIView> m_accessoryView;
    QPointer<UIView> m_builtinAccessory;
    UITableViewCellAccessoryType m_builtinAccessoryType = UITableViewCellAccessoryNone;
    UITableViewCellSelectionStyle m_selectionStyle = UITableViewCellSelectionStyleBlue;
    UITableViewCellEditingStyle m_editingStyle = UITableViewCellEditingStyleDelete;
    UITableViewCellSeparatorStyle m_separatorStyle = UITableViewCellSeparatorStyleNone;
    UIColor m_separatorColor;
    GroupPosition m_groupPosition = NotGrouped;
    QPointer<UIButton> m_editingControl;
    QPointer<UIButton> m_deleteButton;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_editing = false;
    bool m_showingDelete = false;
    bool m_ownBackground = false;
    int m_fadeGeneration = 0;
};

#pragma once

#include "UIBarStyle.h"
#include "UIButton.h"
#include "UISearchBarDelegate.h"
#include "UITextField.h"
#include "UITextFieldDelegate.h"
#include "UIView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

// A bar with a rounded search field (a magnifier, the text or the
// placeholder, a clear button while there is text), an optional Cancel
// button at the right, and an optional scope bar below the field: a row of
// buttons of which one is selected.
//
// The bar is 44 points high, 88 while the scope bar shows (its height
// follows by itself; a table whose header it is moves its rows). Text and
// scope set by code tell no one; what the user does goes to the delegate and
// to the bar's signals, which a search display controller listens to.
class UISearchBar : public UIView, private UITextFieldDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kBarHeight = 44;
    static constexpr qreal kScopeBarHeight = 44;

    explicit UISearchBar(const QRectF &frame = QRectF(0, 0, 320, kBarHeight));
    ~UISearchBar() override;

    UISearchBarDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(UISearchBarDelegate *delegate) { m_delegate.set(delegate); }

    UIBarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(UIBarStyle style);
    UIColor tintColor() const { return m_tintColor; }
    void setTintColor(const UIColor &color);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool on);

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);

    bool showsCancelButton() const { return m_showsCancel; }
    void setShowsCancelButton(bool shows) { setShowsCancelButtonAnimated(shows, false); }
    void setShowsCancelButtonAnimated(bool shows, bool animated);

    QStringList scopeButtonTitles() const { return m_scopeTitles; }
    void setScopeButtonTitles(const QStringList &titles);
    // Set by code: no delegate call. Out of range values are kept and select
    // no button.
    int selectedScopeButtonIndex() const { return m_selectedScope; }
    void setSelectedScopeButtonIndex(int index);
    bool showsScopeBar() const { return m_showsScopeBar; }
    void setShowsScopeBar(bool shows);
    // Whether the scope bar is drawn now (it needs titles as well).
    bool isScopeBarShown() const { return m_showsScopeBar && !m_scopeTitles.isEmpty(); }

    // Passed on to the field.
    UITextAutocorrectionType autocorrectionType() const;
    void setAutocorrectionType(UITextAutocorrectionType type);
    UITextAutocapitalizationType autocapitalizationType() const;
    void setAutocapitalizationType(UITextAutocapitalizationType type);
    UIKeyboardType keyboardType() const;
    void setKeyboardType(UIKeyboardType type);

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    // The parts, for screens that look inside and for tests.
    UITextField *textField() const { return m_field; }
    UIButton *cancelButton() const { return m_cancel; }
    QList<UIButton *> scopeButtons() const;

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void layoutSubviews() override;
    void drawRect(QPainter *painter, const QRectF &rect) override;

signals:
    // What the user did, for a search display controller.
    void editingDidBegin();
    void editingDidEnd();
    void textEditedByUser(const QString &text);
    void scopeSelectedByUser(int index);
    void searchButtonClicked();
    void cancelButtonClicked();

private slots:
    void fieldEdited();
    void cancelTapped();
    void scopeTapped(UIButton *sender);

private:
    bool textFieldShouldBeginEditing(UITextField *) override;
    void textFieldDidBeginEditing(UITextField *) override;
    bool textFieldShouldEndEditing(UITextField *) override;
    void textFieldDidEndEditing(UITextField *) override;
    bool textFieldShouldChangeCharactersInRangeReplacementString(
        UITextField *, NSRange, const QString &) override;
    bool textFieldShouldReturn(UITextField *) override;

    void rebuildScopeButtons();
    void updateScopeButtons();
    void fitHeight();
    QRectF fieldBoxRect() const;
    QColor baseColor() const;

    UIWeakDelegate<UISearchBarDelegate> m_delegate;
    UIBarStyle m_barStyle = UIBarStyleDefault;
    UIColor m_tintColor;
    bool m_translucent = false;
    UITextField *m_field = nullptr;
    UIButton *m_cancel = nullptr;
    bool m_showsCancel = false;
    QStringList m_scopeTitles;
    QList<QPointer<UIButton>> m_scopeButtons;
    int m_selectedScope = 0;
    bool m_showsScopeBar = false;
};

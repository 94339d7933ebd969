#pragma once

#include "UITableViewCell.h"

#include <QPointer>

class UILabel;
class UITextField;

// A row of the weather report form: a caption at the left, in a label of
// the cell's own that stands in for the standard text label, and a text
// field at the right that shows or takes the row's value. The form places
// and styles both for each row.
class NuovaSegnalazioneCell : public UITableViewCell
{
    Q_OBJECT
public:
    NuovaSegnalazioneCell(UITableViewCellStyle style, const QString &reuseIdentifier);

    // Both live in the content view; the accessors only point at them.
    UILabel *textLabel() const { return m_textLabel.data(); }
    UITextField *detailTextField() const { return m_detailTextField.data(); }

private:
    QPointer<UILabel> m_textLabel;
    QPointer<UITextField> m_detailTextField;
};

#pragma once

#include "UITableViewCell.h"

#include <QPointer>

class UILabel;

// The two-line row of the place lists (favourites and nearby places): the
// location type icon in the cell's own image view at the left, the place's
// name in bold and below it a smaller gray line with its province or nation.
// Both labels are made with the cell and live in its content view.
class SearchCell : public UITableViewCell
{
    Q_OBJECT
public:
    // The bundle image of a location type's icon; an unknown type shows the
    // city's.
    static QString iconNameForType(int type);

    SearchCell(UITableViewCellStyle style, const QString &reuseIdentifier);

    // The labels belong to the content view; the accessors only point at them.
    UILabel *nome() const { return m_nome.data(); }
    void setNome(UILabel *label) { m_nome = label; }
    UILabel *sottotitolo() const { return m_sottotitolo.data(); }
    void setSottotitolo(UILabel *label) { m_sottotitolo = label; }

private:
    QPointer<UILabel> m_nome;
    QPointer<UILabel> m_sottotitolo;
};

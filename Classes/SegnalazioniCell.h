#pragma once

#include "UITableViewCell.h"

#include <QPointer>

class UIImageView;
class UILabel;

// A row of the user reports list: the time of the report, the reporter's
// name, the temperature and the weather symbol, each in a subview of its own
// made with the cell.
class SegnalazioniCell : public UITableViewCell
{
    Q_OBJECT
public:
    SegnalazioniCell(UITableViewCellStyle style, const QString &reuseIdentifier);

    // The subviews live in the content view; the accessors only point at them.
    UILabel *ora() const { return m_ora.data(); }
    void setOra(UILabel *label) { m_ora = label; }
    UILabel *reporter() const { return m_reporter.data(); }
    void setReporter(UILabel *label) { m_reporter = label; }
    UILabel *temperatura() const { return m_temperatura.data(); }
    void setTemperatura(UILabel *label) { m_temperatura = label; }
    UIImageView *simbolo() const { return m_simbolo.data(); }
    void setSimbolo(UIImageView *view) { m_simbolo = view; }

private:
    QPointer<UILabel> m_ora;
    QPointer<UILabel> m_reporter;
    QPointer<UILabel> m_temperatura;
    QPointer<UIImageView> m_simbolo;
};

#pragma once

#include "UITableViewController.h"

#include <QString>

// The weather report form. Its creator titles it and pushes it on the more
// tab's navigation stack; the Home screen first hands over the location it
// shows (setDirectLid, setDirectLocalita), which the locality row starts
// from.
//
// For now the screen with the handed-over location and an empty table; the
// form's rows, pickers and post come next.
class NuovaSegnalazioneTableViewController : public UITableViewController
{
    Q_OBJECT
public:
    explicit NuovaSegnalazioneTableViewController(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);

    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

    // The location id (in decimal) and name handed over, or null texts.
    QString directLid() const { return m_directLid; }
    void setDirectLid(const QString &lid) { m_directLid = lid; }
    QString directLocalita() const { return m_directLocalita; }
    void setDirectLocalita(const QString &name) { m_directLocalita = name; }

private:
    QString m_directLid;
    QString m_directLocalita;
};

#pragma once

#include "UIViewController.h"

#include <QString>

// The weather report form. Its creator titles it and pushes it on the more
// tab's navigation stack; the Home screen first hands over the location it
// shows (setDirectLid, setDirectLocalita), which the locality row starts
// from.
//
// For now the screen with the handed-over location; the form's rows, pickers
// and post come with the table views (it becomes a table view controller
// then).
class NuovaSegnalazioneTableViewController : public UIViewController
{
    Q_OBJECT
public:
    explicit NuovaSegnalazioneTableViewController(QObject *parent = nullptr);

    // The location id (in decimal) and name handed over, or null texts.
    QString directLid() const { return m_directLid; }
    void setDirectLid(const QString &lid) { m_directLid = lid; }
    QString directLocalita() const { return m_directLocalita; }
    void setDirectLocalita(const QString &name) { m_directLocalita = name; }

private:
    QString m_directLid;
    QString m_directLocalita;
};

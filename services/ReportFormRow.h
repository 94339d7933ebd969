#pragma once

#include <QList>
#include <QString>

// One row of the weather report form: its caption, the text a picker row
// shows, and the value sent (for a text row, what the user typed).
struct ReportFormRow
{
    QString titolo;
    QString descrizione;
    QString valore;
};

using ReportFormRows = QList<ReportFormRow>;

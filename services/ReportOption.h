#pragma once

#include <QList>
#include <QString>

// One choice of a report value picker: the text shown and the code the form
// sends for it.
struct ReportOption
{
    QString descrizione;
    QString codice;
};

using ReportOptions = QList<ReportOption>;

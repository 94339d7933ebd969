#include "SearchTableViewController.h"

#include "NSLocalizedString.h"

#include <QVariantMap>

SearchTableViewController::SearchTableViewController(UITableViewStyle style, QObject *parent)
    : UITableViewController(style, parent)
{
    setTitle(NSLocalizedString(QStringLiteral("Cerca")));
}

void SearchTableViewController::loadTableData()
{
    m_tableData.clear();
    if (m_scopeType != 0)
        return;
    static const char *const categories[] = {
        "Località in Italia",
        "Località nel Mondo",
        "Mari, spiagge e spot surf",
        "Neve e impianti sciistici",
        "Strade e Autostrade",
        "Webcam e segnalazioni meteo",
    };
    int type = 1;
    for (const char *key : categories) {
        m_tableData.append(QVariantMap {
            { QStringLiteral("nome"), NSLocalizedString(QString::fromUtf8(key)) },
            { QStringLiteral("type"), type++ },
        });
    }
}

int SearchTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return 0;
}

UITableViewCell *SearchTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *, const NSIndexPath &)
{
    return nullptr;
}

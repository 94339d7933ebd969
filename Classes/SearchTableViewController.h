#pragma once

#include "UITableViewController.h"

#include <QVariantList>

// The search tab: a browser of the location database by category, level by
// level, and a name search. The first level is the tab's root screen; every
// deeper level is a new instance pushed on the tab's navigation stack.
//
// For now the screen with its title and the rows of the first level, not yet
// shown; the table's layout, the deeper levels and the name search come next.
class SearchTableViewController : public UITableViewController
{
    Q_OBJECT
public:
    explicit SearchTableViewController(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);

    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

    // 0 at the first level, else the category (1 to 6) of this level.
    int scopeType() const { return m_scopeType; }
    void setScopeType(int scope) { m_scopeType = scope; }

    // The level's rows, in order; each a map with at least `nome`.
    QVariantList tableData() const { return m_tableData; }

    // Fills tableData for this level. The first level holds the six
    // categories: `nome` (localized) and `type` (1 to 6).
    void loadTableData();

private:
    int m_scopeType = 0;
    QVariantList m_tableData;
};

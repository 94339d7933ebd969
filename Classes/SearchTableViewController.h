#pragma once

#include "UIViewController.h"

#include <QVariantList>

// The search tab: a browser of the location database by category, level by
// level, and a name search. The first level is the tab's root screen; every
// deeper level is a new instance pushed on the tab's navigation stack.
//
// For now the screen with its title and the rows of the first level; the
// deeper levels, the table and the name search come with the table views (it
// becomes a table view controller then).
class SearchTableViewController : public UIViewController
{
    Q_OBJECT
public:
    explicit SearchTableViewController(QObject *parent = nullptr);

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

#pragma once

#include "UITableView.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UIViewController.h"

#include <QPointer>
#include <QVariantList>

class WebcamTableViewControllerDelegate;

// The Home screen's panel for the webcams of a locality (`webcam` rows of
// the report, in report order): one numbered row per webcam with its name
// and a short description; a tapped row asks the delegate to open the
// viewer at it. The panel only shows the rows it is handed.
class WebcamTableViewController : public UIViewController,
                                  public UITableViewDataSource,
                                  public UITableViewDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kRowHeight = 70;
    // The box the description is measured in.
    static constexpr qreal kDetailWidth = 300;
    static constexpr qreal kDetailMaxHeight = 9999;

    explicit WebcamTableViewController(QObject *parent = nullptr);

    // Not owned.
    WebcamTableViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(WebcamTableViewControllerDelegate *delegate) { m_delegate = delegate; }

    QVariantList tableData() const { return m_tableData; }
    void setTableData(const QVariantList &rows);

    // The list's table view, made by loadView (0, 0, 320, 300 in the panel).
    UITableView *tableview() const { return m_tableview.data(); }
    void setTableview(UITableView *tableView);
    UITableView *tableView() const { return tableview(); }

    // The panel's view: 0, 60, 320, 300 in the Home screen's central area.
    void loadView() override;

    // A report text as shown: the report leaves its XML references as
    // written, so markup arrives escaped ("&lt;b&gt;"); one pass undoes the
    // XML references, then the HTML becomes plain text (tags removed, HTML
    // entities decoded).
    static QString displayText(const QString &reportText);
    // A report value with its XML references decoded (the five predefined
    // entities and character references), nothing else changed: what the
    // document's author meant, e.g. a webcam's address with "&amp;" between
    // its query items.
    static QString xmlDecoded(const QString &reportText);
    // The title line of row `index` from its `nome`: "1. <name>" for the
    // first row, markup and entities turned to plain text.
    static QString titleForRow(const QVariantMap &row, int index);
    // The description of a row as plain text (empty when it has none).
    static QString descriptionForRow(const QVariantMap &row);

    // Data source and delegate of the table.
    int numberOfSectionsInTableView(UITableView *tableView) override;
    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

    // A row was chosen: the delegate opens the viewer at it (rows outside the
    // list are ignored).
    void selectRow(int row);

private:
    WebcamTableViewControllerDelegate *m_delegate = nullptr;
    QVariantList m_tableData;
    QPointer<UITableView> m_tableview;
};

#pragma once

#include "PanelsViewController.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>

class PrevisioniCell;

// The forecast of the Home screen's location, one day per page: each page
// lists the day's forecast periods under a column header whose columns
// follow the location type and the unit settings. Tapping a row flips the
// page over to the row's detail, which stays open on its page (across
// swipes and reappearances) until closed.
class PrevisioniViewController : public PanelsViewController
{
    Q_OBJECT
public:
    // Column groups of the location types.
    enum TypeGroup { Land, Sea, Surf, Snow };
    static TypeGroup typeGroup(int type);

    explicit PrevisioniViewController(QObject *parent = nullptr);

    QVariantMap localita() const { return m_localita; }
    void setLocalita(const QVariantMap &record) { m_localita = record; }
    QVariantList previsioniArray() const { return m_previsioniArray; }
    void setPrevisioniArray(const QVariantList &pages);
    // The open detail row of each page, -1 for none.
    QList<int> showMoreInfo() const { return m_showMoreInfo; }

    // The rows of page `page`.
    QVariantList rowsOfPage(int page) const;
    // Fills a cell with row `row` of a page for the type group.
    static void fillCell(PrevisioniCell *cell, const QVariantMap &data, int row, TypeGroup group);
    // The column header of a page.
    static UIView *headerView(TypeGroup group);

    int numberOfPanels() override;
    PanelView *panelForPage(int page) override;
    void checkPanel(PanelView *view, int page) override;

    int panelViewNumberOfRowsInPageSection(PanelView *view, int page, int section) override;
    UIView *panelViewViewForHeaderInSection(PanelView *view, int section) override;
    UITableViewCell *panelViewCellForRowAtIndexPath(
        PanelView *view, const PanelIndexPath &indexPath) override;
    void panelViewDidSelectRowAtIndexPath(
        PanelView *view, const PanelIndexPath &indexPath) override;

    void scrollViewDidEndDecelerating(UIScrollView *scrollView) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

public slots:
    // The detail of the page in view was closed.
    void setMoreInfoNull();

private:
    static TypeGroup currentGroup();

    QVariantMap m_localita;
    QVariantList m_previsioniArray;
    QList<int> m_showMoreInfo;
};

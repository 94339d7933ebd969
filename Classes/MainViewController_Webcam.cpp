// The Home screen's hand-off to the webcam viewer.

#include "MainViewController.h"

#include "UINavigationController.h"
#include "WebcamViewController.h"

// Hands the viewer the table's data, the chosen row and the locality's name before it is pushed;
// with no navigation controller to take it, the viewer is deleted.
void MainViewController::showWebcamForPage(int row)
{
    auto *viewer = new WebcamViewController;
    viewer->setTableData(tableData());
    viewer->setSelectedPage(row);
    viewer->setLocalita(m_localita.value(QStringLiteral("nome")).toString());
    if (UINavigationController *nav = navigationController())
        nav->pushViewControllerAnimated(viewer, true);
    else
        viewer->deleteLater();
}

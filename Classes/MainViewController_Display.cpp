// minimal until the display lands: the end of a load after the walk, so
// that loading, the cache and the walk run end to end. The display by
// location type replaces this file.

#include "MainViewController.h"

#include "NSDate.h"
#include "NSLocalizedString.h"
#include "NumberFormat.h"
#include "TavreloAppDelegate.h"
#include "UIActivityIndicatorView.h"
#include "UIAlertView.h"
#include "UILabel.h"

void MainViewController::parserFinishDocument()
{
    if (m_loadingIndicator)
        m_loadingIndicator->stopAnimating();
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    if (m_localita.isEmpty()) {
        auto *alert = new UIAlertView(QString(),
            NSLocalizedString(
                QStringLiteral("Località non trovata.\nTi invitiamo a riprovare più tardi.")),
            nullptr, NSLocalizedString(QStringLiteral("OK")));
        alert->show();
        addTimer(m_refreshTime);
        m_updateInCorso = false;
        m_getSituation = true;
        setTabBarItemsEnabled(true);
        return;
    }
    m_currentLid = NumberFormat::integerValue(m_localita.value(QStringLiteral("lid")).toString());
    m_currentType = NumberFormat::integerValue(m_localita.value(QStringLiteral("type")).toString());
    if (app) {
        app->setCurrentLid(m_currentLid);
        app->setCurrentType(m_currentType);
    }
    m_refreshInCorso = false;
    if (m_labelLocalita) {
        m_labelLocalita->setText(m_localita.value(QStringLiteral("nome")).toString());
        m_labelLocalita->setHidden(false);
    }
    m_updatePage = false;
    if (app)
        app->setLastUpdate(NSDate::date());
    m_updateInCorso = false;
    m_getSituation = true;
    setTabBarItemsEnabled(true);
}

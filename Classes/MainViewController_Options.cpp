// The Home screen's options menu: a tap on the header opens an action sheet
// whose entries depend on the location type and on the facts of the report
// on screen; the entries switch the screen to another view of the same
// location, go up from a toll booth or road section, reload without the
// cache, keep the favourites and open the overlays and the report form.

#include "MainViewController.h"

#include "InfoView.h"
#include "NSLocalizedString.h"
#include "Sqlite.h"
#include "SunMoonInfoView.h"
#include "UIActionSheet.h"
#include "UILabel.h"
#include "UITextView.h"
#include "UIWindow.h"

#include <QTransform>

namespace {
const QString kFavouritesDatabase = QStringLiteral("tavrelo.db");
} // namespace

QStringList MainViewController::optionKeysForType(
    int type, bool isNeve, bool isItaly, bool hasWebcam)
{
    QStringList keys;
    const auto addIf = [&keys](bool condition, const char *key) {
        if (condition)
            keys << QString::fromLatin1(key);
    };
    switch (type) {
    case 1:
        keys << QStringLiteral("Previsioni complete");
        break;
    case 2:
    case 5:
        break;
    case 3:
        keys << QStringLiteral("Ulteriori informazioni");
        break;
    case 4:
        keys << QStringLiteral("Previsioni complete");
        addIf(isItaly, "Segnalazioni Meteo");
        addIf(hasWebcam, "Webcam");
        break;
    case 6:
    case 7:
        keys << QStringLiteral("Indietro");
        break;
    case 8:
        keys << QStringLiteral("Previsioni complete");
        addIf(isNeve, "Previsioni Neve");
        addIf(isItaly, "Segnalazioni Meteo");
        break;
    case 9:
        keys << QStringLiteral("Aggiorna") << QStringLiteral("SegnalaMeteo")
             << QStringLiteral("Previsioni complete");
        addIf(isNeve, "Previsioni Neve");
        addIf(hasWebcam, "Webcam");
        break;
    default:
        keys << QStringLiteral("Sole e Luna");
        addIf(isNeve, "Previsioni Neve");
        addIf(isItaly, "Segnalazioni Meteo");
        addIf(hasWebcam, "Webcam");
        break;
    }
    return keys;
}

void MainViewController::showOptions(QObject *sender)
{
    Q_UNUSED(sender);
    // No report on screen, or a load under way after the reset.
    if (m_localita.isEmpty())
        return;
    hideFumetto();

    auto *sheet = new UIActionSheet(QString(), this);
    sheet->setActionSheetStyle(UIActionSheetStyleBlackTranslucent);
    sheet->addButtonWithTitle(NSLocalizedString(m_isFav ? QStringLiteral("Rimuovi dai preferiti")
                                                        : QStringLiteral("Aggiungi ai preferiti")));
    for (const QString &key : optionKeysForType(m_currentType, m_isNeve, m_isItaly, m_hasWebcam))
        sheet->addButtonWithTitle(NSLocalizedString(key));
    sheet->setCancelButtonIndex(
        sheet->addButtonWithTitle(NSLocalizedString(QStringLiteral("Annulla"))));
    UIView *screen = view();
    m_optionsSheet = sheet;
    sheet->showInView(screen && screen->window() ? screen->window() : screen);
}

void MainViewController::dismissOptions()
{
    if (UIActionSheet *sheet = m_optionsSheet)
        sheet->dismissWithClickedButtonIndexAnimated(sheet->cancelButtonIndex(), false);
    m_optionsSheet.clear();
}

void MainViewController::actionSheetClickedButtonAtIndex(
    UIActionSheet *actionSheet, int buttonIndex)
{
    // Only the menu of the report on screen acts; a choice that outlived its
    // report is dropped.
    if (!actionSheet || actionSheet != m_optionsSheet)
        return;
    m_optionsSheet.clear();
    if (buttonIndex == actionSheet->cancelButtonIndex() || buttonIndex < 0
        || buttonIndex >= actionSheet->numberOfButtons())
        return;
    const QString title = actionSheet->buttonTitleAtIndex(buttonIndex);
    const auto is = [&title](const char *key) {
        return title == NSLocalizedString(QString::fromLatin1(key));
    };
    const auto switchTo = [this](int type) {
        m_currentType = type;
        loadLocation(nullptr);
    };

    if (is("Sole e Luna")) {
        showSoleLuna();
    } else if (is("Aggiungi ai preferiti")) {
        addToFav();
    } else if (is("Rimuovi dai preferiti")) {
        deleteFromFav();
    } else if (is("Previsioni complete")) {
        switchTo(0);
    } else if (is("Ulteriori informazioni")) {
        auto *info = new InfoView;
        info->title()->setText(m_localita.value(QStringLiteral("nome")).toString());
        info->textView()->setText(m_infoString);
        UIView *screen = view();
        if (UIView *window = screen ? screen->window() : nullptr)
            window->addSubview(info);
        else if (screen)
            screen->addSubview(info);
        else
            delete info;
    } else if (is("Segnalazioni Meteo")) {
        switchTo(9);
    } else if (is("Webcam")) {
        switchTo(8);
    } else if (is("Indietro")) {
        // Up one level: a road section to its road, a toll booth to its
        // road section. Other types have no such entry.
        if (m_currentType != 6 && m_currentType != 7)
            return;
        const QString parentKey
            = m_currentType == 6 ? QStringLiteral("aid") : QStringLiteral("tid");
        bool ok = false;
        const int parent = m_localita.value(parentKey).toString().trimmed().toInt(&ok);
        // Without a parent id the reference would become "no location" and
        // the load would fall back to another place; stay on this one.
        if (!ok || parent <= 0)
            return;
        m_currentLid = parent;
        switchTo(m_currentType - 1);
    } else if (is("Previsioni Neve")) {
        switchTo(4);
    } else if (is("Aggiorna")) {
        deleteFileFromCacheWithName(
            QStringLiteral("cachedData_%1_%2").arg(m_currentLid).arg(m_currentType));
        loadLocation(nullptr);
    } else if (is("SegnalaMeteo")) {
        addSegnalazione(nullptr);
    }
}

void MainViewController::deleteFromFav()
{
    if (std::unique_ptr<Sqlite> db = Sqlite::initWithFile(kFavouritesDatabase)) {
        db->executeNonQuery(QStringLiteral("DELETE FROM preferiti WHERE id = ? AND type = ?"),
            { m_currentLid, m_currentType });
    }
    m_isFav = false;
    if (m_favMark)
        m_favMark->setHidden(true);
}

void MainViewController::showSoleLuna()
{
    UIView *screen = view();
    if (!screen)
        return;
    auto *overlay
        = new SunMoonInfoView(QRectF(0, 0, screen->bounds().width(), screen->bounds().height()));
    overlay->setHidden(true);
    overlay->createRowsWithData(soleLunaData());
    screen->addSubview(overlay);
    overlay->setTransform(QTransform::fromScale(0.1, 0.1));
    UIView::beginAnimationsContext(QStringLiteral("Compaio"));
    UIView::setAnimationDuration(0.2);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
    overlay->setTransform(QTransform());
    overlay->setHidden(false);
    UIView::commitAnimations();
}

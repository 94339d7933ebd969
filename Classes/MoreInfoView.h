#pragma once

#include "UIView.h"

#include <QVariantMap>

// The detail of one forecast period, covering its forecast page: a title
// with the hour and the weather in words, then one captioned line per
// measured quantity in the user's units, and a back button that flips the
// page back to its list.
class MoreInfoView : public UIView
{
    Q_OBJECT
public:
    explicit MoreInfoView(const QRectF &frame);

    // The title of a row: "Ore 15 - Sereno" in Italian, "3 pm - Clear"
    // otherwise.
    static QString titleForRow(
        const QVariantMap &row, const QVariantMap &simboli, const QVariantMap &flags, bool italian);
    // The keys of a row shown as lines, in the row's key order, for a
    // location type and the unit settings.
    static QStringList shownKeys(const QVariantMap &row, int type, int temperatura,
        int velocitaVento, int velocitaVentoMare);
    // The text of a line's value; temperatures are written with the degree
    // sign, as the rest of the application writes them ("14°C").
    static QString valueForKey(const QVariantMap &row, const QString &key, bool italian);

    // Adds the title, the clock icon and the lines of a row.
    void createRowsWithData(const QVariantMap &row);

public slots:
    // Closes the overlay with a flip of its page.
    void back();
};

#pragma once

#include "UIButton.h"
#include "UIView.h"

#include <QPointer>
#include <QVariantMap>

// A framed table of the day's sunrise, sunset, moonrise, moonset and moon
// phase over the Home screen, with a back button that zooms it away. It
// shows only what createRowsWithData() is handed: the attributes of the
// report's ephemeris element.
class SunMoonInfoView : public UIView
{
    Q_OBJECT
public:
    explicit SunMoonInfoView(const QRectF &frame = QRectF());
    ~SunMoonInfoView() override;

    // The back button's height for a device model: 29 points on the models
    // whose identifier contains "iPhone3" or "iPod4", else 28.
    static qreal backButtonHeightForModel(const QString &model);

    // Builds the five rows from `data` ("sole_sorge", "sole_tramonta",
    // "luna_leva", "luna_cala", "fase_lunare"); a missing key leaves its
    // value empty.
    void createRowsWithData(const QVariantMap &data);
    // One row of a caption and a value, `height` points high, at
    // index * height + 10 in the rows container.
    void impostaDato(const QString &key, int index, int height);

    UIButton *backButton() const { return m_backButton.data(); }

public slots:
    // Zooms out ("Scompaio", 0.2 s) and is removed 0.3 s after it starts.
    void back();
    void rimuoviVista();

private:
    QPointer<UIButton> m_backButton;
    // Only while the rows are built.
    UIView *m_vista = nullptr;
    QVariantMap m_dati;
};

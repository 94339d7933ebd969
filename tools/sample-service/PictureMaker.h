#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// The pictures the service serves, drawn on the spot: satellite and radar
// images (PNG), webcam pictures (JPEG) and the traffic news icons (PNG). Each
// is a function of its arguments; randomness comes from seeds.
class PictureMaker
{
public:
    static QByteArray satellite(const QString &type, const QString &title, QDate date);
    static QByteArray radar(const QString &type, const QString &title, QDate date);
    // `symbol` chooses the sky; `caption` is written across the bottom.
    static QByteArray webcam(int symbol, const QString &caption, std::uint64_t seed);
    static QByteArray trafficIcon(const QString &kind, int size);
    // The mediation service's house banner, 320 x 48.
    static QByteArray houseBanner(QDate date);
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The mediation service's answer for an application: the networks whose
// banners the banner view shows in turn and the time each stays. A JSON
// object:
//
//   { "refresh": 30,
//     "networks": [ { "type": "custom", "event": "someEvent:" },
//                   { "type": "house", "image": "http://...", "link": "http://..." } ] }
//
// "custom" networks are operations of the delegate (see AdMediationDelegate);
// "house" networks are a picture of 320 x 48 points that opens its link on a
// full-screen screen when tapped. Entries of unknown types are skipped (a
// newer service may know more); a custom event must be a bare operation name,
// a house banner's addresses http or https.
class AdMediationConfiguration
{
public:
    enum class Kind { Custom, House };
    struct Network
    {
        Kind kind = Kind::Custom;
        QString event; // Custom: the operation's name, without the colon
        QUrl image; // House
        QUrl link; // House
    };

    static constexpr double kDefaultRefresh = 30;
    static constexpr double kMinimumRefresh = 10;
    static constexpr double kMaximumRefresh = 3600;
    static constexpr int kMaximumNetworks = 16;

    // Null when `json` is not such an object or names no usable network;
    // `error` then says why.
    static std::optional<AdMediationConfiguration> parse(
        const QByteArray &json, QString *error = nullptr);
    // Whether `url` is an address the client loads: valid, http or https,
    // with a host.
    static bool isWebAddress(const QUrl &url);

    // Seconds each banner stays before the next network's turn.
    double refreshInterval() const { return m_refresh; }
    const QList<Network> &networks() const { return m_networks; }

private:
    double m_refresh = kDefaultRefresh;
    QList<Network> m_networks;
};

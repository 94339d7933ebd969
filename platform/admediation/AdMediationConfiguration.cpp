/*
 * Turns the mediation service's JSON into a configuration, or into null with a reason. parse()
 * refuses the whole document if it is not an object, if "refresh" has the wrong type or if no
 * network is left. A single bad network entry is merely skipped, and house entries must pass
 * isWebAddress() for both addresses.
 */
#include "AdMediationConfiguration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

bool AdMediationConfiguration::isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

std::optional<AdMediationConfiguration> AdMediationConfiguration::parse(
    const QByteArray &json, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::optional<AdMediationConfiguration>();
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return fail(QStringLiteral("the configuration is not a JSON object"));
    const QJsonObject root = doc.object();

    AdMediationConfiguration config;
    const QJsonValue refresh = root.value(QLatin1String("refresh"));
    // Numbers out of range are moved to the nearest limit: 5 becomes 10 and 9000 becomes 3600. A
    // missing value keeps the default.
    if (refresh.isDouble())
        config.m_refresh = qBound(kMinimumRefresh, refresh.toDouble(), kMaximumRefresh);
    else if (!refresh.isUndefined())
        return fail(QStringLiteral("\"refresh\" is not a number"));

    // The colon stays outside the capture, so "someEvent:" yields "someEvent"; a name has at most
    // 64 characters.
    static const QRegularExpression eventName(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]{0,63}):?$"));
    for (const QJsonValue &v : root.value(QLatin1String("networks")).toArray()) {
        // Only accepted networks count towards the limit.
        if (config.m_networks.size() >= kMaximumNetworks)
            break;
        const QJsonObject n = v.toObject();
        const QString type = n.value(QLatin1String("type")).toString();
        Network network;
        if (type == QLatin1String("custom")) {
            const auto m = eventName.match(n.value(QLatin1String("event")).toString());
            if (!m.hasMatch())
                continue;
            network.kind = Kind::Custom;
            network.event = m.captured(1);
        } else if (type == QLatin1String("house")) {
            network.kind = Kind::House;
            // StrictMode makes a malformed address invalid instead of repairing it.
            network.image = QUrl(n.value(QLatin1String("image")).toString(), QUrl::StrictMode);
            network.link = QUrl(n.value(QLatin1String("link")).toString(), QUrl::StrictMode);
            if (!isWebAddress(network.image) || !isWebAddress(network.link))
                continue;
        } else {
            continue;
        }
        config.m_networks.append(network);
    }
    if (config.m_networks.isEmpty())
        return fail(QStringLiteral("the configuration names no usable network"));
    return config;
}

/*
 * Builds usage events and converts them to and from the JSON that AnalyticsClient delivers and
 * reads back.
 */
#include "AnalyticsEvent.h"

#include "AnalyticsClient.h"

AnalyticsEvent::AnalyticsEvent(const QString &path, const QString &description)
    : m_path(path), m_description(description)
{
}

void AnalyticsEvent::send() const
{
    AnalyticsClient::trackEvent(*this);
}

QJsonObject AnalyticsEvent::toJson(double timeSince1970) const
{
    // JSON object keys are strings, so the slot number is written as decimal text: slot 6 becomes
    // the key "6".
    QJsonObject params;
    for (auto it = m_parameters.cbegin(); it != m_parameters.cend(); ++it)
        params.insert(QString::number(it.key()), it.value());
    QJsonObject json;
    json.insert(QStringLiteral("path"), m_path);
    json.insert(QStringLiteral("description"), m_description);
    json.insert(QStringLiteral("parameters"), params);
    json.insert(QStringLiteral("time"), timeSince1970);
    return json;
}

AnalyticsEvent AnalyticsEvent::fromJson(const QJsonObject &json)
{
    // Missing or non-string members read as empty strings, so an incomplete object still gives an
    // event. The "time" member is not kept.
    AnalyticsEvent e(json.value(QStringLiteral("path")).toString(),
                     json.value(QStringLiteral("description")).toString());
    const QJsonObject params = json.value(QStringLiteral("parameters")).toObject();
    for (auto it = params.begin(); it != params.end(); ++it) {
        bool ok = false;
        const int index = it.key().toInt(&ok);
        // A key that is not an integer names no slot and is skipped.
        if (ok)
            e.setParameter(index, it.value().toString());
    }
    return e;
}

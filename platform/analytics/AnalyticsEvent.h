#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

// One usage event: a path naming what happened ("/application/Count/..."),
// a description, and text parameters numbered by slot. A value type; send()
// hands a copy to the analytics client, which delivers it on its own thread.
class AnalyticsEvent
{
public:
    AnalyticsEvent() = default;
    AnalyticsEvent(const QString &path, const QString &description);

    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    QString description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }

    // Sets the text of parameter slot `index`; a later call for the same slot
    // replaces it.
    void setParameter(int index, const QString &value) { m_parameters.insert(index, value); }
    QString parameter(int index) const { return m_parameters.value(index); }
    const QMap<int, QString> &parameters() const { return m_parameters; }

    // Fire and forget: queues the event with AnalyticsClient and returns at once.
    void send() const;

    // The wire form: {"path", "description", "parameters": {"6": "..."}, "time"}.
    QJsonObject toJson(double timeSince1970) const;
    static AnalyticsEvent fromJson(const QJsonObject &json);

    bool operator==(const AnalyticsEvent &o) const
    {
        return m_path == o.m_path && m_description == o.m_description
            && m_parameters == o.m_parameters;
    }

private:
    QString m_path;
    QString m_description;
    QMap<int, QString> m_parameters;
};

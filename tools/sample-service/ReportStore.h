#pragma once

#include <QDate>
#include <QList>
#include <QString>

struct sqlite3;

// The service's own SQLite file: the weather reports and the contact messages
// posted to it. Values are bound as statement parameters, never written into
// the SQL. ":memory:" keeps everything for the run only. It may be used from
// several threads at once.
class ReportStore
{
public:
    struct Report
    {
        int lid = 0;
        QString citta, simbolo, temperatura, umidita, pressione, ventodir, ventoint, visibilita,
            zona, altitudine, nome, email;
        QDate day; // the service's date when it arrived
        QString time; // "HH:mm", local
    };

    ReportStore() = default;
    ~ReportStore();
    ReportStore(const ReportStore &) = delete;
    ReportStore &operator=(const ReportStore &) = delete;

    bool open(const QString &path, QString *error);

    bool addReport(const Report &r);
    // Reports of one municipality on one day, newest first.
    QList<Report> reportsOf(int lid, QDate day) const;
    int countReports(int lid, QDate day) const;

    bool addMessage(const QString &name, const QString &from, const QString &text, qint64 when);
    int countMessages() const;

private:
    sqlite3 *m_db = nullptr;
};

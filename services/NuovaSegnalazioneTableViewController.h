#pragma once

#include "FormPost.h"
#include "NSURLConnection.h"
#include "NSURLConnectionDelegate.h"
#include "ReportFormDelegate.h"
#include "UIBarButtonItem.h"
#include "UITableViewController.h"
#include "UITextField.h"
#include "UITextFieldDelegate.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

// The weather report form: fifteen rows (the locality, the weather, the
// readings, the city zone and altitude, the reporter's name and e-mail),
// posted to the data service as "sendSegnalazione". Its creator titles it
// and pushes it on the more tab's navigation stack; the Home screen first
// hands over the location it shows (setDirectLid, setDirectLocalita), which
// the locality row starts from, else it starts from the details of the last
// report sent. Four pickers fill the rows that are chosen, not typed.
//
// After a report the service's answer is shown; a success also drops the
// cached user reports of the municipality and shows them, fetched afresh,
// on the Home screen.
class NuovaSegnalazioneTableViewController : public UITableViewController,
                                             public ReportFormDelegate,
                                             public UITextFieldDelegate,
                                             public NSURLConnectionDelegate
{
    Q_OBJECT
public:
    // The rows by index (also the tag of each row's text field).
    enum Row {
        RowSituazione = 0,
        RowLocalita = 1,
        RowTempo = 2,
        RowTemperatura = 3,
        RowUmidita = 4,
        RowPressione = 5,
        RowVentoDirezione = 6,
        RowVentoIntensita = 7,
        RowVisibilita = 8,
        RowZona = 9,
        RowAltitudine = 10,
        RowDati = 11,
        RowNome = 12,
        RowEmail = 13,
        RowInfo = 14,
        RowCount = 15,
    };
    Q_ENUM(Row)

    // The remembered details of the last report (user defaults).
    static QString nomeKey() { return QStringLiteral("nome"); }
    static QString emailKey() { return QStringLiteral("email"); }
    static QString lidKey() { return QStringLiteral("lid"); }
    static QString localitaKey() { return QStringLiteral("localita"); }
    static QString zonaCittaKey() { return QStringLiteral("zonaCitta"); }

    // Puts the send button on the navigation bar.
    explicit NuovaSegnalazioneTableViewController(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);

    // The location id (in decimal) and name handed over, or null texts; set
    // before the view loads.
    QString directLid() const { return m_directLid; }
    void setDirectLid(const QString &lid) { m_directLid = lid; }
    QString directLocalita() const { return m_directLocalita; }
    void setDirectLocalita(const QString &name) { m_directLocalita = name; }

    // The rows (empty until the view loads); the pickers change rows 1, 2,
    // 6 and 8 through them.
    ReportFormRows tableData() const override { return m_tableData; }
    void setTableData(const ReportFormRows &rows) override { m_tableData = rows; }

    UIBarButtonItem *sendButton() const { return m_sendButton.data(); }
    UITextField *currentTextField() const { return m_currentTextField.data(); }
    // The running post, or null.
    NSURLConnection *postConnection() const { return m_post.connection(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

    void textFieldDidBeginEditing(UITextField *textField) override;
    void textFieldDidEndEditing(UITextField *textField) override;
    bool textFieldShouldReturn(UITextField *textField) override;

    void connectionDidReceiveResponse(
        NSURLConnection *connection, const NSURLResponse &response) override;
    void connectionDidReceiveData(NSURLConnection *connection, const QByteArray &data) override;
    void connectionDidFinishLoading(NSURLConnection *connection) override;
    void connectionDidFailWithError(NSURLConnection *connection, const NSError &error) override;

public slots:
    // Ends the editing of the current field (its text stays in its row).
    void cancel();
    // Checks the rows and posts the report.
    void sendSegnalazione();

private slots:
    // Every edit goes into the row at once, so that the text survives the
    // cell being reused for another row while the form scrolls.
    void textFieldEdited(QObject *sender);

private:
    void buildRows();
    void storeText(UITextField *field);
    void showWarning(const QString &key);
    void reportSucceeded();

    QString m_directLid;
    QString m_directLocalita;
    ReportFormRows m_tableData;
    QPointer<UITextField> m_currentTextField;
    QPointer<UIBarButtonItem> m_sendButton;
    QPointer<UIBarButtonItem> m_doneButton;
    // The running post and the bytes of its answer.
    FormPost m_post;
};

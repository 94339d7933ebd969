/*
 * Shows the weather report as a table, collects the values and posts them. m_tableData holds one
 * entry per row and is the source of truth: cells are drawn from it, typed text is written back to
 * it by the field's tag, and sending reads only from it. Tapping a picker row pushes another
 * screen with this form as its delegate. Sending ends the editing, checks the required rows,
 * starts m_post and remembers the sender's details; the connection callbacks feed m_post, and
 * success drops a cached file and loads the place again.
 */
#include "NuovaSegnalazioneTableViewController.h"

#include "DataServiceRequest.h"
#include "MainViewController.h"
#include "NSFileManager.h"
#include "NSLocalizedString.h"
#include "NSURLConnection.h"
#include "NSUserDefaults.h"
#include "NuovaSegnalazioneCell.h"
#include "PlatformHome.h"
#include "PlatformLog.h"
#include "SearchLocalitaTableViewController2.h"
#include "TavreloAppDelegate.h"
#include "TempoTableViewController.h"
#include "UIAlertView.h"
#include "UIBarButtonItem.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITextField.h"
#include "VentoDirezioneTableViewController.h"
#include "VisibilitaTableViewController.h"

#include <QDir>

#include <iterator>

namespace {

const QString kCellIdentifier = QStringLiteral("Cell");

// The caption keys by row.
const char *const kCaptions[NuovaSegnalazioneTableViewController::RowCount] = {
    "SituazioneMeteo",
    "Località",
    "Tempo",
    "Temperatura",
    "Umidità",
    "Pressione",
    "Vento-direzione",
    "Vento-intensità",
    "Visibilità",
    "ZonaCittà",
    "Altitudine",
    "I tuoi dati",
    "Nome",
    "Email",
    "infoUsoEmail",
};

using Form = NuovaSegnalazioneTableViewController;

// The rows typed into, in the order the return key walks them.
const int kTextRows[] = { Form::RowTemperatura, Form::RowUmidita, Form::RowPressione,
    Form::RowVentoIntensita, Form::RowZona, Form::RowAltitudine, Form::RowNome, Form::RowEmail };

// Tells the rows whose text is the value itself from headings and picker rows; storeText relies on
// it.
bool isTextRow(int row)
{
    return std::find(std::begin(kTextRows), std::end(kTextRows), row) != std::end(kTextRows);
}

QString remembered(const QString &key)
{
    return NSUserDefaults::standardUserDefaults()->stringForKey(key);
}

} // namespace

NuovaSegnalazioneTableViewController::NuovaSegnalazioneTableViewController(
    UITableViewStyle style, QObject *parent)
    : UITableViewController(style, parent)
    , m_post(this, QStringLiteral("ConnessioneNonDisponibile"))
{
    // Kept in m_sendButton as well, because each start of m_post is given the button.
    auto *send = new UIBarButtonItem(NSLocalizedString(QStringLiteral("Invia")),
        UIBarButtonItemStyleDone, this, "sendSegnalazione", this);
    m_sendButton = send;
    navigationItem()->setRightBarButtonItem(send);
}

// ---------------------------------------------------------------- rows

void NuovaSegnalazioneTableViewController::buildRows()
{
    // Starts from nothing, so a second load of the view does not append the rows twice. The
    // entries must stay in row order, as rows index straight into the list.
    m_tableData.clear();
    // The keys hold accented letters, so they are read as UTF-8; Latin-1 would produce keys that
    // match nothing in the string table.
    for (const char *caption : kCaptions)
        m_tableData.append({ NSLocalizedString(QString::fromUtf8(caption)), QString(), QString() });
    // What the Home screen handed over wins, each on its own, over the
    // details of the last report.
    m_tableData[RowLocalita].descrizione
        = m_directLocalita.isNull() ? remembered(localitaKey()) : m_directLocalita;
    // The test is for null and not for empty, so an empty string that was handed over still wins
    // over the remembered one.
    m_tableData[RowLocalita].valore = m_directLid.isNull() ? remembered(lidKey()) : m_directLid;
    m_tableData[RowZona].valore = remembered(zonaCittaKey());
    m_tableData[RowNome].valore = remembered(nomeKey());
    m_tableData[RowEmail].valore = remembered(emailKey());
}

void NuovaSegnalazioneTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    // Has to come before the reload, because the number of rows is the size of the list built
    // here.
    buildRows();
    if (UINavigationController *nav = navigationController())
        nav->setNavigationBarHiddenAnimated(false, true);
    tableView()->reloadData();
}

void NuovaSegnalazioneTableViewController::viewWillAppear(bool animated)
{
    UITableViewController::viewWillAppear(animated);
    // A picker's choice shows when the form comes back.
    tableView()->reloadData();
}

int NuovaSegnalazioneTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return int(m_tableData.size());
}

// Draws a row from m_tableData alone. Cells are reused across kinds of row, so common defaults are
// set first and the switch then states only what differs for each kind.
UITableViewCell *NuovaSegnalazioneTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    auto *cell = qobject_cast<NuovaSegnalazioneCell *>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    // The delegate and the edit action are attached when the cell is created, not at each use;
    // otherwise a reused cell would report one edit several times.
    if (!cell) {
        cell = new NuovaSegnalazioneCell(UITableViewCellStyleDefault, kCellIdentifier);
        cell->detailTextField()->setDelegate(this);
        cell->detailTextField()->addTargetActionForControlEvents(
            this, "textFieldEdited:", UIControlEventEditingChanged);
    }
    const int row = indexPath.row();
    // value() returns an empty entry for a row outside the list, where indexing would fail.
    const ReportFormRow data = m_tableData.value(row);
    UILabel *caption = cell->textLabel();
    UITextField *field = cell->detailTextField();
    // A field still being edited that now serves another row ends its
    // editing first, while its tag still names its own row.
    if (field == m_currentTextField && field->tag() != row)
        cancel();

    // From here to the switch, the last row's look is undone: a cell that was a heading, for
    // example, would otherwise keep its hidden field and wide caption.
    cell->setAccessoryType(UITableViewCellAccessoryNone);
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    cell->imageView()->setImage(UIImage());
    caption->setFrame(QRectF(5, 0, 110, 43));
    caption->setText(data.titolo);
    caption->setFont(UIFont::systemFontOfSize(14));
    caption->setBackgroundColor(UIColor::whiteColor());
    // A mid grey: the lighter one is hard to read on the white rows.
    caption->setTextColor(UIColor::grayColor());
    caption->setTextAlignment(UITextAlignmentRight);
    caption->setNumberOfLines(1);
    field->setHidden(false);
    field->setText(data.valore);
    field->setUserInteractionEnabled(true);
    // The tag is the link from a field back to its row: storeText and textFieldShouldReturn know
    // the row only by it.
    field->setTag(row);
    field->setKeyboardType(UIKeyboardTypeNumbersAndPunctuation);
    field->setReturnKeyType(UIReturnKeyNext);
    field->setAutocorrectionType(UITextAutocorrectionTypeNo);
    field->setAutocapitalizationType(UITextAutocapitalizationTypeNone);

    switch (row) {
    // Headings: the caption takes the full 320 points and the field is hidden, so they hold no
    // value.
    case RowSituazione:
    case RowDati:
        caption->setFont(UIFont::boldSystemFontOfSize(16));
        caption->setFrame(QRectF(0, 0, 320, 43));
        caption->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.931, 0.931, 0.931, 1));
        caption->setTextColor(UIColor::blackColor());
        caption->setTextAlignment(UITextAlignmentCenter);
        field->setHidden(true);
        break;
    case RowInfo:
        caption->setFont(UIFont::systemFontOfSize(12));
        caption->setFrame(QRectF(0, 0, 320, 43));
        caption->setNumberOfLines(2);
        caption->setTextColor(UIColor::blackColor());
        caption->setTextAlignment(UITextAlignmentCenter);
        field->setHidden(true);
        break;
    // Picker rows show the readable descrizione, while valore keeps the code that is sent. The
    // field takes no touches, so a tap falls through to the row and selects it.
    case RowLocalita:
    case RowTempo:
    case RowVentoDirezione:
    case RowVisibilita:
        cell->setSelectionStyle(UITableViewCellSelectionStyleGray);
        cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
        field->setUserInteractionEnabled(false);
        field->setText(data.descrizione);
        // The picture's name comes from the code as a number, so a leading zero is dropped: "03"
        // gives "w3". With no choice made yet, the empty picture set above stays.
        if (row == RowTempo && !data.valore.isEmpty()) {
            cell->imageView()->setImage(
                UIImage::imageNamed(QStringLiteral("w%1").arg(data.valore.toInt())));
            // In front of the caption's white background, at the row's left.
            cell->contentView()->bringSubviewToFront(cell->imageView());
        }
        break;
    case RowZona:
        field->setKeyboardType(UIKeyboardTypeASCIICapable);
        field->setAutocorrectionType(UITextAutocorrectionTypeYes);
        break;
    case RowNome:
        field->setKeyboardType(UIKeyboardTypeASCIICapable);
        field->setAutocapitalizationType(UITextAutocapitalizationTypeWords);
        break;
    // The last stop of the return key, so the key reads Done and textFieldShouldReturn ends the
    // editing there.
    case RowEmail:
        field->setKeyboardType(UIKeyboardTypeEmailAddress);
        field->setReturnKeyType(UIReturnKeyDone);
        break;
    // The numeric rows keep the defaults, with the number keyboard and the Next key.
    default:
        break;
    }
    return cell;
}

void NuovaSegnalazioneTableViewController::tableViewDidSelectRowAtIndexPath(
    UITableView *, const NSIndexPath &indexPath)
{
    // Set on this form's own item, because a pushed screen takes its back button from the screen
    // below it.
    navigationItem()->setBackBarButtonItem(new UIBarButtonItem(
        NSLocalizedString(QStringLiteral("Indietro")), UIBarButtonItemStyleBordered, nullptr, {}));
    // Ends any editing before another screen covers the form, so that the typed text is stored and
    // the Done button goes.
    cancel();
    UINavigationController *nav = navigationController();
    if (!nav)
        return;
    ReportOptionsTableViewController *options = nullptr;
    switch (indexPath.row()) {
    // The place picker is not one of the option screens, so it is set up, pushed and loaded here
    // and returns before the shared code below.
    case RowLocalita: {
        auto *picker = new SearchLocalitaTableViewController2(UITableViewStylePlain);
        picker->setDelegate(this);
        nav->pushViewControllerAnimated(picker, true);
        picker->loadTableData();
        return;
    }
    case RowTempo:
        options = new TempoTableViewController(UITableViewStyleGrouped);
        break;
    case RowVentoDirezione:
        options = new VentoDirezioneTableViewController(UITableViewStyleGrouped);
        break;
    case RowVisibilita:
        options = new VisibilitaTableViewController(UITableViewStyleGrouped);
        break;
    // Headings and typed rows open nothing; for them the tap has only ended the editing.
    default:
        return;
    }
    // The three option screens share a base class, so one delegate call and one push serve them
    // all.
    options->setDelegate(this);
    nav->pushViewControllerAnimated(options, true);
}

// ---------------------------------------------------------------- editing

void NuovaSegnalazioneTableViewController::textFieldDidBeginEditing(UITextField *textField)
{
    // Created at the first edit and reused afterwards; cancel takes it off the bar but does not
    // delete it.
    if (!m_doneButton)
        m_doneButton = new UIBarButtonItem(UIBarButtonSystemItemDone, this, "cancel", this);
    navigationItem()->setLeftBarButtonItem(m_doneButton);
    m_currentTextField = textField;
}

// Edits are stored as they are typed, and once more here; storing the same text twice changes
// nothing.
void NuovaSegnalazioneTableViewController::textFieldDidEndEditing(UITextField *textField)
{
    storeText(textField);
}

void NuovaSegnalazioneTableViewController::textFieldEdited(QObject *sender)
{
    storeText(qobject_cast<UITextField *>(sender));
}

// Ignores a null field, which a sender of another class becomes, and any tag that is not a typed
// row. A picker row's field shows the description, so storing it would overwrite the code in
// valore.
void NuovaSegnalazioneTableViewController::storeText(UITextField *field)
{
    if (field && isTextRow(field->tag()) && field->tag() < m_tableData.size())
        m_tableData[field->tag()].valore = field->text();
}

// Ends the editing for the Done button, a tap on a row, sending, the last return key and a cell
// taken for another row. It stores nothing itself: giving up the focus leads to
// textFieldDidEndEditing, which does. With no field being edited it only clears the left button.
void NuovaSegnalazioneTableViewController::cancel()
{
    if (UITextField *field = m_currentTextField.data()) {
        // Cleared before the focus is given up, so that a call made back into cancel finds no
        // field and does not resign it again.
        m_currentTextField.clear();
        field->resignFirstResponder();
    }
    navigationItem()->setLeftBarButtonItem(nullptr);
}

// Moves on in the order of kTextRows, which leaves out the picker rows: after RowPressione comes
// RowVentoIntensita, not the wind direction between them. The last row, or a tag that is not in
// the list, ends the editing instead.
bool NuovaSegnalazioneTableViewController::textFieldShouldReturn(UITextField *textField)
{
    const int *at = std::find(std::begin(kTextRows), std::end(kTextRows), textField->tag());
    if (at == std::end(kTextRows) || std::next(at) == std::end(kTextRows)) {
        cancel();
        return true;
    }
    const int nextTag = *std::next(at);
    // Only a row on screen has a field to move to.
    for (UITableViewCell *visible : tableView()->visibleCells()) {
        auto *cell = qobject_cast<NuovaSegnalazioneCell *>(visible);
        if (cell && cell->detailTextField()->tag() == nextTag) {
            // The new field then reports itself through textFieldDidBeginEditing, which updates
            // m_currentTextField. If no visible cell has the tag, the focus stays where it is.
            cell->detailTextField()->becomeFirstResponder();
            break;
        }
    }
    return true;
}

// ---------------------------------------------------------------- sending

void NuovaSegnalazioneTableViewController::showWarning(const QString &key)
{
    auto *alert = new UIAlertView(NSLocalizedString(QStringLiteral("Attenzione")),
        NSLocalizedString(key), nullptr, NSLocalizedString(QStringLiteral("OK")));
    alert->show();
}

// Collects, checks, posts and remembers, in that order. The first check that fails shows its
// warning and returns, so an incomplete report is neither sent nor remembered.
void NuovaSegnalazioneTableViewController::sendSegnalazione()
{
    // Comes first, so that text still being typed is in m_tableData before the values are read.
    cancel();
    // Trimming makes a value of spaces count as empty in the checks below, and a row that is
    // missing from the list reads as empty too.
    const auto value = [this](int row) { return m_tableData.value(row).valore.trimmed(); };
    DataServiceRequest::ReportValues v;
    v.lid = value(RowLocalita);
    // The place is the one row read twice: its valore is the id and its descrizione the name.
    v.citta = m_tableData.value(RowLocalita).descrizione.trimmed();
    v.simbolo = value(RowTempo);
    v.temperatura = value(RowTemperatura);
    v.umidita = value(RowUmidita);
    v.pressione = value(RowPressione);
    v.ventodir = value(RowVentoDirezione);
    v.ventoint = value(RowVentoIntensita);
    v.visibilita = value(RowVisibilita);
    v.zona = value(RowZona);
    v.altitudine = value(RowAltitudine);
    v.nome = value(RowNome);
    v.email = value(RowEmail);

    // Only the place, the weather, the name and the email are required; the other values go out as
    // typed, even when empty. As the name is already trimmed, "Anna " holds no space and is
    // refused.
    if (v.lid.isEmpty())
        return showWarning(QStringLiteral("IndicareLocalità"));
    if (v.simbolo.isEmpty())
        return showWarning(QStringLiteral("IndicareMeteo"));
    // A first name and a surname: the trimmed name holds a space.
    if (v.nome.isEmpty() || !v.nome.contains(QLatin1Char(' ')))
        return showWarning(QStringLiteral("IndicareNomeECognome"));
    if (v.email.isEmpty())
        return showWarning(QStringLiteral("IndicareEmail"));

    // This form is passed as the connection's delegate, so the answer arrives in the callbacks
    // below, which hand it on to m_post.
    m_post.start(DataServiceRequest::sendSegnalazione(v), this, m_sendButton);

    // The details are remembered at once, whatever the answer.
    NSUserDefaults *defaults = NSUserDefaults::standardUserDefaults();
    // These are the five keys that buildRows reads to fill in the next report; the weather
    // readings are not kept.
    defaults->setObjectForKey(v.nome, nomeKey());
    defaults->setObjectForKey(v.email, emailKey());
    defaults->setObjectForKey(v.lid, lidKey());
    defaults->setObjectForKey(v.citta, localitaKey());
    defaults->setObjectForKey(v.zona, zonaCittaKey());
    defaults->synchronize();
}

// The form keeps no state of the exchange: this callback and the next pass the connection and its
// data straight to m_post.
void NuovaSegnalazioneTableViewController::connectionDidReceiveResponse(
    NSURLConnection *connection, const NSURLResponse &response)
{
    m_post.receiveResponse(connection, response);
}

void NuovaSegnalazioneTableViewController::connectionDidReceiveData(
    NSURLConnection *connection, const QByteArray &data)
{
    m_post.receiveData(connection, data);
}

void NuovaSegnalazioneTableViewController::connectionDidFinishLoading(NSURLConnection *connection)
{
    // The result of finish decides: only true counts as a report that was accepted.
    if (m_post.finish(connection))
        reportSucceeded();
}

void NuovaSegnalazioneTableViewController::connectionDidFailWithError(
    NSURLConnection *connection, const NSError &)
{
    // The error itself is not used; m_post is told only which connection failed.
    m_post.fail(connection);
}

// Uses the id that sendSegnalazione stored and not the form's row, which may have been changed
// while the report was under way.
void NuovaSegnalazioneTableViewController::reportSucceeded()
{
    // The remembered id names the municipality; only a whole number names
    // a cache file (nothing else is ever joined into the path).
    bool isNumber = false;
    // "123" gives 123 with isNumber true; "12a" gives 0 with isNumber false, so no file is removed
    // and no place is loaded.
    const int lid = remembered(lidKey()).toInt(&isNumber);
    const QString path = QDir(PlatformHome::documentsPath())
                             .filePath(MainViewController::cacheFileName(lid, 9, false));
    // The left side is tested first, so removal is not tried without a number. A failure is only
    // logged, because the place may simply have no file, and the loading below goes on.
    if (!isNumber || !NSFileManager::defaultManager()->removeItemAtPathError(path))
        NSLog(QStringLiteral("CACHE: File removal failed!"));
    // An id of zero or less parses as a number but is not loaded.
    if (!isNumber || lid <= 0)
        return;
    // Asked for after the removal, with the same id and the same 9 that named the file, so that
    // the old file is gone by the time the place is loaded again.
    if (TavreloAppDelegate *app = TavreloAppDelegate::shared())
        app->loadLocationWithLidAndType(lid, 9);
}

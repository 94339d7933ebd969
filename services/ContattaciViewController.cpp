/*
 * Lays out the contact form, steers its editing and posts its contents. An empty input shows its
 * caption as ordinary text: beginning to edit removes it, ending puts it back, and sendMail treats
 * it as a missing value. The fields and the message box share beginEditing and endEditing, which
 * switch the Done button and the scroll view's height. A complete form goes to m_post, and the
 * connection callbacks pass the answer on to it. Only an answer that reports success empties the
 * inputs.
 */
#include "ContattaciViewController.h"

#include "DataServiceRequest.h"
#include "InterfaceBuilder.h"
#include "MorePageView.h"
#include "NSLocalizedString.h"
#include "NSURLConnection.h"
#include "UIAlertView.h"
#include "UIBarButtonItem.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UINavigationItem.h"
#include "UIScrollView.h"
#include "UITextField.h"
#include "UITextView.h"

namespace {

// Placeholders are both written and recognised through this lookup. A key must give the same text
// each time, or an old placeholder would count as typed input.
QString caption(const char *key)
{
    return NSLocalizedString(QString::fromLatin1(key));
}

UILabel *makeLabel(UIView *parent, qreal y)
{
    return MorePageView::makeCaption(
        parent, QRectF(20, y, 280, 21), UIFont::boldSystemFontOfSize(15));
}

UITextField *makeField(UIView *parent, qreal y)
{
    auto *field = new UITextField(QRectF(20, y, 280, 31));
    field->setBorderStyle(UITextBorderStyleRoundedRect);
    field->setFont(UIFont::systemFontOfSize(15));
    field->setAutocorrectionType(UITextAutocorrectionTypeNo);
    field->setReturnKeyType(UIReturnKeyDone);
    parent->addSubview(field);
    return field;
}

// Blanks and tabs off both ends; line breaks stay.
QString trimBlanks(const QString &text)
{
    // With a space, a tab, "Ciao", a space and a line break, begin moves from 0 to 2 while end
    // stays at 8, because the last character is not a blank. The result is "Ciao" with its space
    // and line break.
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    // Stopping at begin matters for a text of blanks alone: the first loop has already reached the
    // end, and the result is empty.
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

void ContattaciViewController::registerInterfaceFile()
{
    if (!InterfaceBuilder::hasNib(interfaceFileName()))
        InterfaceBuilder::registerNib(
            interfaceFileName(), &ContattaciViewController::buildInterface);
}

ContattaciViewController::ContattaciViewController(const QString &nibName, QObject *parent)
    : UIViewController(nibName, parent)
    , m_post(this, QStringLiteral("errComunicazione"))
{
    registerInterfaceFile();
}

UIView *ContattaciViewController::buildInterface(UIViewController *owner)
{
    auto *form = qobject_cast<ContattaciViewController *>(owner);
    UIView *view = MorePageView::makePage();

    auto *scroll = new UIScrollView(view->bounds());
    scroll->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    scroll->setBackgroundColor(UIColor::clearColor());
    view->addSubview(scroll);

    // Each label is 21 points high with its field 23 points below its top. Here the label is at 10
    // and the field at 33, ending at 64, which leaves 8 points before the next label at 72.
    UILabel *lblnome = makeLabel(scroll, 10);
    UITextField *nome = makeField(scroll, 33);
    nome->setAutocapitalizationType(UITextAutocapitalizationTypeWords);
    UILabel *lblemail = makeLabel(scroll, 72);
    UITextField *email = makeField(scroll, 95);
    email->setKeyboardType(UIKeyboardTypeEmailAddress);
    email->setAutocapitalizationType(UITextAutocapitalizationTypeNone);
    UILabel *lbltesto = makeLabel(scroll, 134);
    auto *testo = new UITextView(QRectF(20, 157, 280, 140));
    testo->setFont(UIFont::systemFontOfSize(15));
    testo->layer()->setCornerRadius(8);
    scroll->addSubview(testo);

    // The delegates are set only for an owner of this class. Without them the captions would not
    // clear and the form would not resize.
    if (form) {
        form->m_scrollView = scroll;
        form->m_lblnome = lblnome;
        form->m_nome = nome;
        form->m_lblemail = lblemail;
        form->m_email = email;
        form->m_lbltesto = lbltesto;
        form->m_testo = testo;
        scroll->setDelegate(form);
        nome->setDelegate(form);
        email->setDelegate(form);
        testo->setDelegate(form);
    }
    return view;
}

void ContattaciViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    if (m_nome)
        m_nome->setText(caption("Nome"));
    if (m_email)
        m_email->setText(caption("Email"));
    if (m_testo)
        m_testo->setText(caption("Testo"));
    if (m_lblnome)
        m_lblnome->setText(caption("Nome") + QLatin1Char(':'));
    if (m_lblemail)
        m_lblemail->setText(caption("Email") + QLatin1Char(':'));
    if (m_lbltesto)
        m_lbltesto->setText(caption("Testo") + QLatin1Char(':'));
    // The content keeps the page's full size, so there is something to scroll once the keyboard
    // shrinks the scroll view to 200 points.
    if (m_scrollView)
        m_scrollView->setContentSize(view()->bounds().size());

    auto *send
        = new UIBarButtonItem(caption("Invia"), UIBarButtonItemStyleDone, this, "sendMail:", this);
    // Kept so that sendMail can hand the button to m_post, which disables it while a post runs.
    m_sendButton = send;
    navigationItem()->setRightBarButtonItem(send);

    // textFieldDidBeginEditing tells the two fields apart by these tags, so they must differ.
    if (m_nome)
        m_nome->setTag(0);
    if (m_email)
        m_email->setTag(1);
}

// ---------------------------------------------------------------- editing

void ContattaciViewController::textFieldDidBeginEditing(UITextField *textField)
{
    const bool isNome = m_nome && textField->tag() == m_nome->tag();
    UITextField *field = isNome ? m_nome.data() : m_email.data();
    // Only text equal to the caption is removed, so what the user typed earlier survives a second
    // visit to the field.
    if (field && field->text() == caption(isNome ? "Nome" : "Email"))
        field->setText(QString());
    beginEditing();
    showAboveKeyboard(textField);
}

void ContattaciViewController::textFieldDidEndEditing(UITextField *)
{
    // Both fields get their captions back when empty, whichever ended.
    if (m_nome && m_nome->text().isEmpty())
        m_nome->setText(caption("Nome"));
    if (m_email && m_email->text().isEmpty())
        m_email->setText(caption("Email"));
    endEditing();
}

bool ContattaciViewController::textFieldShouldReturn(UITextField *textField)
{
    // Giving up the first responder ends the editing, and textFieldDidEndEditing then restores the
    // layout.
    textField->resignFirstResponder();
    return true;
}

void ContattaciViewController::textViewDidBeginEditing(UITextView *textView)
{
    if (textView->text() == caption("Testo"))
        textView->setText(QString());
    beginEditing();
    showAboveKeyboard(textView);
}

void ContattaciViewController::textViewDidEndEditing(UITextView *textView)
{
    if (textView->text().isEmpty())
        textView->setText(caption("Testo"));
    endEditing();
}

void ContattaciViewController::beginEditing()
{
    // Made at the first editing and reused afterwards. Its action is cancel, which ends the
    // editing.
    if (!m_doneButton)
        m_doneButton = new UIBarButtonItem(UIBarButtonSystemItemDone, this, "cancel", this);
    navigationItem()->setLeftBarButtonItem(m_doneButton);
    // Set before the resize, which picks its height by this flag.
    m_keyboardIsShowing = true;
    resizeViewControllerToFitScreen();
}

void ContattaciViewController::endEditing()
{
    m_keyboardIsShowing = false;
    resizeViewControllerToFitScreen();
    navigationItem()->setLeftBarButtonItem(nullptr);
}

// Resigns whichever input has the focus and does nothing when none has. The left button and the
// height are restored by the end-of-editing callbacks, not here.
void ContattaciViewController::cancel()
{
    if (m_nome && m_nome->isFirstResponder())
        m_nome->resignFirstResponder();
    else if (m_email && m_email->isFirstResponder())
        m_email->resignFirstResponder();
    else if (m_testo && m_testo->isFirstResponder())
        m_testo->resignFirstResponder();
}

void ContattaciViewController::showAboveKeyboard(UIView *field)
{
    // A frame is given in the coordinates of its superview, so it is a valid scroll target only
    // for a direct child of the scroll view.
    if (m_scrollView && field && field->superview() == m_scrollView)
        m_scrollView->scrollRectToVisibleAnimated(field->frame(), true);
}

void ContattaciViewController::resizeViewControllerToFitScreen()
{
    if (!m_scrollView)
        return;
    // Without the keyboard the form takes the whole of its screen, which
    // ends above the advertising strip.
    const QRectF frame = m_scrollView->frame();
    const qreal height = m_keyboardIsShowing ? kKeyboardShownHeight : view()->bounds().height();
    UIView::beginAnimationsContext(QString());
    // Moving between inputs ends one editing and begins another, so the height can change
    // direction during an animation. Starting from the current state avoids a jump.
    UIView::setAnimationBeginsFromCurrentState(true);
    UIView::setAnimationDuration(0.3);
    m_scrollView->setFrame(QRectF(frame.topLeft(), QSizeF(frame.width(), height)));
    UIView::commitAnimations();
}

// ---------------------------------------------------------------- sending

void ContattaciViewController::refuse(UIView *field, const char *messageKey)
{
    // The field first, so that it empties itself of its caption.
    if (field)
        field->becomeFirstResponder();
    auto *alert
        = new UIAlertView(caption("Attenzione"), caption(messageKey), nullptr, caption("OK"));
    alert->show();
}

// The checks follow the order of the form and stop at the first missing value, so one press gives
// at most one such alert.
void ContattaciViewController::sendMail(QObject *)
{
    if (!m_nome || !m_email || !m_testo)
        return;
    const QString name = m_nome->text().trimmed();
    const QString from = m_email->text().trimmed();
    // The name and address lose all surrounding whitespace, but the message loses only blanks and
    // tabs, so its outer line breaks are kept.
    const QString text = trimBlanks(m_testo->text());
    if (name.isEmpty() || name == caption("Nome")) {
        refuse(m_nome, "errInserireNome");
        return;
    }
    if (from.isEmpty() || from == caption("Email")) {
        refuse(m_email, "errInserireEmail");
        return;
    }
    if (text.isEmpty() || text == caption("Testo")) {
        refuse(m_testo, "errScrivereQualcosa");
        return;
    }

    // The values were copied above, so captions that return as the editing ends cannot get into
    // the post.
    cancel();
    m_post.start(DataServiceRequest::sendMail(name, from, text), this, m_sendButton);
}

void ContattaciViewController::connectionDidReceiveResponse(
    NSURLConnection *connection, const NSURLResponse &response)
{
    m_post.receiveResponse(connection, response);
}

void ContattaciViewController::connectionDidReceiveData(
    NSURLConnection *connection, const QByteArray &data)
{
    m_post.receiveData(connection, data);
}

void ContattaciViewController::connectionDidFinishLoading(NSURLConnection *connection)
{
    // False for another connection and for an answer that does not report success. In both cases
    // the inputs keep their text, so the user can correct it and send again.
    if (!m_post.finish(connection))
        return;
    // Empty, not the captions: those come back as a field's editing ends.
    if (m_nome)
        m_nome->setText(QString());
    if (m_email)
        m_email->setText(QString());
    if (m_testo)
        m_testo->setText(QString());
}

void ContattaciViewController::connectionDidFailWithError(
    NSURLConnection *connection, const NSError &)
{
    // The inputs are left alone, so the message can be sent again after the failure alert.
    m_post.fail(connection);
}

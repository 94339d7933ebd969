#pragma once

#include "FormPost.h"
#include "NSURLConnection.h"
#include "NSURLConnectionDelegate.h"
#include "UIBarButtonItem.h"
#include "UILabel.h"
#include "UIScrollView.h"
#include "UIScrollViewDelegate.h"
#include "UITextField.h"
#include "UITextFieldDelegate.h"
#include "UITextView.h"
#include "UITextViewDelegate.h"
#include "UIViewController.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

// The contact form: a name, an e-mail address and a message, posted to the
// data service as "sendMail". Its view comes from the interface file
// "ContattaciViewController" (registered by this class). The fields show
// their captions until the user types; a field that holds exactly its
// caption counts as empty. The service's answer is shown as it comes, and
// an answer that reports success empties the fields.
class ContattaciViewController : public UIViewController,
                                 public UITextFieldDelegate,
                                 public UITextViewDelegate,
                                 public UIScrollViewDelegate,
                                 public NSURLConnectionDelegate
{
    Q_OBJECT
public:
    // The form's scroll view while the keyboard is up.
    static constexpr qreal kKeyboardShownHeight = 200;

    static QString interfaceFileName() { return QStringLiteral("ContattaciViewController"); }
    static void registerInterfaceFile();

    explicit ContattaciViewController(const QString &nibName, QObject *parent = nullptr);

    // Outlets (null until the view is loaded).
    UITextField *nome() const { return m_nome.data(); }
    UITextField *email() const { return m_email.data(); }
    UITextView *testo() const { return m_testo.data(); }
    UILabel *lblnome() const { return m_lblnome.data(); }
    UILabel *lblemail() const { return m_lblemail.data(); }
    UILabel *lbltesto() const { return m_lbltesto.data(); }
    UIScrollView *scrollView() const { return m_scrollView.data(); }

    bool keyboardIsShowing() const { return m_keyboardIsShowing; }
    UIBarButtonItem *sendButton() const { return m_sendButton.data(); }
    NSURLConnection *postConnection() const { return m_post.connection(); }

    void viewDidLoad() override;

    void textFieldDidBeginEditing(UITextField *textField) override;
    void textFieldDidEndEditing(UITextField *textField) override;
    bool textFieldShouldReturn(UITextField *textField) override;
    void textViewDidBeginEditing(UITextView *textView) override;
    void textViewDidEndEditing(UITextView *textView) override;
    bool textViewShouldEndEditing(UITextView *) override { return true; }

    void connectionDidReceiveResponse(
        NSURLConnection *connection, const NSURLResponse &response) override;
    void connectionDidReceiveData(NSURLConnection *connection, const QByteArray &data) override;
    void connectionDidFinishLoading(NSURLConnection *connection) override;
    void connectionDidFailWithError(NSURLConnection *connection, const NSError &error) override;

public slots:
    // The send button: checks the fields and posts the message.
    void sendMail(QObject *sender);
    // Ends the editing of whichever field is being edited.
    void cancel();

private:
    static UIView *buildInterface(UIViewController *owner);
    void beginEditing();
    void endEditing();
    void resizeViewControllerToFitScreen();
    // Scrolls the form so that the field being edited stands above the
    // keyboard.
    void showAboveKeyboard(UIView *field);
    // The alert of a missing value, with its field ready for typing.
    void refuse(UIView *field, const char *messageKey);

    QPointer<UITextField> m_nome;
    QPointer<UITextField> m_email;
    QPointer<UITextView> m_testo;
    QPointer<UILabel> m_lblnome;
    QPointer<UILabel> m_lblemail;
    QPointer<UILabel> m_lbltesto;
    QPointer<UIScrollView> m_scrollView;
    QPointer<UIBarButtonItem> m_sendButton;
    QPointer<UIBarButtonItem> m_doneButton;
    bool m_keyboardIsShowing = false;
    // The running post and the bytes of its answer.
    FormPost m_post;
};

/*
 * Carries one form post from the disabled send button to the alert that ends it. start hands the
 * request to m_answer, which collects the bytes, and finish or fail closes the post. On each of
 * these endings the button is enabled again before the alert appears.
 */
#include "FormPost.h"

#include "NSLocalizedString.h"
#include "PlainTextAnswer.h"
#include "UIBarButtonItem.h"

FormPost::FormPost(QObject *form, const QString &failureMessageKey)
    : m_failureMessageKey(failureMessageKey)
    , m_answer(form)
{ }

void FormPost::start(
    const NSURLRequest &request, NSURLConnectionDelegate *delegate, UIBarButtonItem *sendButton)
{
    m_sendButton = sendButton;
    if (m_sendButton)
        m_sendButton->setEnabled(false);
    // A post that did not start is ended here, or the button would stay disabled.
    if (!m_answer.start(request, delegate))
        failed();
}

void FormPost::receiveResponse(NSURLConnection *connection, const NSURLResponse &response)
{
    m_answer.receiveResponse(connection, response);
}

void FormPost::receiveData(NSURLConnection *connection, const QByteArray &data)
{
    m_answer.receiveData(connection, data);
}

bool FormPost::finish(NSURLConnection *connection)
{
    if (!m_answer.end(connection))
        return false;
    // A status other than success is an answer too: the service explains
    // in it what it refused.
    const QString answer = PlainTextAnswer::decode(m_answer.takeData());
    enableSendButton();
    PlainTextAnswer::showAlert(answer);
    return PlainTextAnswer::reportsSuccess(answer);
}

void FormPost::fail(NSURLConnection *connection)
{
    if (m_answer.end(connection))
        failed();
}

void FormPost::failed()
{
    // Takes out the bytes of a partial answer and discards them, since only the failure message is
    // shown.
    m_answer.takeData();
    enableSendButton();
    PlainTextAnswer::showAlert(NSLocalizedString(m_failureMessageKey));
}

void FormPost::enableSendButton()
{
    // The button is held weakly and may be gone before the post ends.
    if (m_sendButton)
        m_sendButton->setEnabled(true);
}

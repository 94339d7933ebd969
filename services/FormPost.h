#pragma once

#include "ConnectionAnswer.h"

#include <QPointer>
#include <QString>

class UIBarButtonItem;

// The post of a form to the data service and its plain-text answer. From the
// start of the post to its end the form's send button is disabled and the
// network activity indicator on; then the answer shows in an alert, or on a
// failure the form's own message does.
//
// The form stays the connection's delegate, so that the connection keeps it
// alive while the post runs (a form popped meanwhile still shows the answer
// and acts on it), and hands the four callbacks on.
class FormPost
{
public:
    // `form` owns this object; `failureMessageKey` is the localized key of
    // the alert of a failed post.
    FormPost(QObject *form, const QString &failureMessageKey);

    // The running post, or null.
    NSURLConnection *connection() const { return m_answer.connection(); }

    // Disables `sendButton`, turns the indicator on and posts `request` with
    // `delegate` (the form) as the connection's delegate. A request that
    // cannot be loaded at all fails at once.
    void start(const NSURLRequest &request, NSURLConnectionDelegate *delegate,
        UIBarButtonItem *sendButton);

    void receiveResponse(NSURLConnection *connection, const NSURLResponse &response);
    void receiveData(NSURLConnection *connection, const QByteArray &data);
    // The finish of this post's connection: the post ends and the answer
    // shows. Answers whether the answer reports success (never for another
    // connection).
    bool finish(NSURLConnection *connection);
    // The failure of this post's connection: the post ends and the failure
    // alert shows.
    void fail(NSURLConnection *connection);

private:
    void failed();
    void enableSendButton();

    QString m_failureMessageKey;
    QPointer<UIBarButtonItem> m_sendButton;
    ConnectionAnswer m_answer;
};

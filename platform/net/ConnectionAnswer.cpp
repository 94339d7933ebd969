/*
 * Tracks one load for its owner and gathers the answer. start() stores the connection and begins
 * the activity mark; the delegate's callbacks then pass through receiveResponse(), receiveData()
 * and end(), which first compare the caller with m_connection. Clearing that pointer retires a
 * load, in end() as in cancel().
 */
#include "ConnectionAnswer.h"

#include "NSHTTPURLResponse.h"
#include "NSURLConnection.h"
#include "NetworkActivity.h"

#include <utility>

ConnectionAnswer::ConnectionAnswer(QObject *owner)
    : m_owner(owner)
{ }

ConnectionAnswer::~ConnectionAnswer()
{
    if (m_connection)
        m_connection->cancel();
    NetworkActivity::end(m_owner);
}

bool ConnectionAnswer::start(
    const NSURLRequest &request, NSURLConnectionDelegate *delegate, qint64 maximumSize)
{
    NSURLConnection *connection = NSURLConnection::connectionWithRequestDelegate(request, delegate);
    if (!connection)
        return false;
    connection->setMaximumResponseSize(maximumSize);
    m_connection = connection;
    // 0 lies outside 200 to 299, so a load that fails before its response does not keep an earlier
    // load's success.
    m_status = 0;
    NetworkActivity::begin(m_owner);
    return true;
}

QByteArray ConnectionAnswer::takeData()
{
    return std::exchange(m_data, QByteArray());
}

bool ConnectionAnswer::receiveResponse(NSURLConnection *connection, const NSURLResponse &response)
{
    // m_connection is null when idle, so without the first test a null argument would match it.
    if (!connection || connection != m_connection)
        return false;
    m_data = QByteArray();
    const auto *http = dynamic_cast<const NSHTTPURLResponse *>(&response);
    m_status = http ? http->statusCode() : 200;
    return true;
}

bool ConnectionAnswer::receiveData(NSURLConnection *connection, const QByteArray &data)
{
    if (!connection || connection != m_connection)
        return false;
    m_data.append(data);
    return true;
}

bool ConnectionAnswer::end(NSURLConnection *connection)
{
    if (!connection || connection != m_connection)
        return false;
    m_connection.clear();
    connection->deleteLater();
    NetworkActivity::end(m_owner);
    return true;
}

void ConnectionAnswer::cancel()
{
    if (NSURLConnection *connection = m_connection.data()) {
        // Cleared before cancel(), so that a callback made from inside it would no longer match.
        m_connection.clear();
        connection->cancel();
        connection->deleteLater();
    }
    NetworkActivity::end(m_owner);
}

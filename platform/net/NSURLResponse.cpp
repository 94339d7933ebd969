/*
 * Stores the four values as given, unchecked, so a caller with no known length passes -1 itself.
 */
#include "NSURLResponse.h"

NSURLResponse::NSURLResponse(const NSURL &url, const QString &mimeType,
    qint64 expectedContentLength, const QString &textEncodingName)
    : m_url(url)
    , m_mimeType(mimeType)
    , m_expectedContentLength(expectedContentLength)
    , m_textEncodingName(textEncodingName)
{ }

NSURLResponse::~NSURLResponse() = default;

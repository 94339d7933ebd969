/*
 * Packs a load failure into an NSError, leaving the address key out when the URL is null.
 */
#include "NSURLError.h"

#include "NSURL.h"

NSError NSURLError::error(int code, const QString &description, const NSURL &url)
{
    QVariantMap info;
    info.insert(NSLocalizedDescriptionKey, description);
    if (!url.isNull())
        info.insert(NSURLErrorFailingURLStringErrorKey, url.absoluteString());
    return NSError(NSURLErrorDomain, code, info);
}

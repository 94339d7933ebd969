#pragma once

#include "NSError.h"

#include <QString>

class NSURL;

// Codes of the URL loading errors (NSURLErrorDomain).
enum NSURLErrorCode {
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorHTTPTooManyRedirects = -1007,
    NSURLErrorResourceUnavailable = -1008,
    NSURLErrorNotConnectedToInternet = -1009,
    NSURLErrorRedirectToNonExistentLocation = -1010,
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorCannotDecodeContentData = -1016,
    NSURLErrorCannotParseResponse = -1017,
    NSURLErrorDataLengthExceedsMaximum = -1103,
    NSURLErrorSecureConnectionFailed = -1200,
    NSURLErrorServerCertificateUntrusted = -1202,
};

// User-info key of the address that failed, as text.
inline const QString NSURLErrorFailingURLStringErrorKey
    = QStringLiteral("NSErrorFailingURLStringKey");

// Builds the errors of the URL loading system.
class NSURLError
{
public:
    // An NSURLErrorDomain error with the text for the user and the address.
    static NSError error(int code, const QString &description, const NSURL &url);
};

#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

// Error domains and user-info keys of the platform.
inline const QString NSCocoaErrorDomain = QStringLiteral("NSCocoaErrorDomain");
inline const QString NSURLErrorDomain = QStringLiteral("NSURLErrorDomain");
inline const QString NSLocalizedDescriptionKey = QStringLiteral("NSLocalizedDescription");
inline const QString NSFilePathErrorKey = QStringLiteral("NSFilePath");

// Codes of the file errors (NSCocoaErrorDomain).
enum NSFileErrorCode {
    NSFileNoSuchFileError = 4,
    NSFileReadUnknownError = 256,
    NSFileReadNoPermissionError = 257,
    NSFileReadNoSuchFileError = 260,
    NSFileWriteUnknownError = 512,
    NSFileWriteNoPermissionError = 513,
    NSFileWriteFileExistsError = 516,
};

// What went wrong in an operation: a domain, a code and details by key, among
// them the text for the user and, for file errors, the path concerned. A value
// type; a default-made NSError is "no error" (isNull()). Operations that can
// fail take an `NSError *error` (may be null) that they fill on failure only.
class NSError
{
public:
    NSError() = default;
    NSError(const QString &domain, int code, const QVariantMap &userInfo = {});
    static NSError errorWithDomainCodeUserInfo(
        const QString &domain, int code, const QVariantMap &userInfo)
    {
        return NSError(domain, code, userInfo);
    }

    bool isNull() const { return m_domain.isEmpty(); }
    QString domain() const { return m_domain; }
    int code() const { return m_code; }
    QVariantMap userInfo() const { return m_userInfo; }
    // The user-info text, else a generic sentence naming the domain and code.
    QString localizedDescription() const;
    // The path of a file error (NSFilePathErrorKey), or a null QString.
    QString filePath() const { return m_userInfo.value(NSFilePathErrorKey).toString(); }

    bool operator==(const NSError &o) const
    {
        return m_domain == o.m_domain && m_code == o.m_code && m_userInfo == o.m_userInfo;
    }

private:
    QString m_domain;
    int m_code = 0;
    QVariantMap m_userInfo;
};

Q_DECLARE_METATYPE(NSError)

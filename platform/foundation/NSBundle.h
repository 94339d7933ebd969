#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The application bundle: the read-only folder of resources that ships with
// the program, its information file and its localized string tables.
//
// Where the bundle is: the folder named by the environment variable
// TAVRELO_BUNDLE; else "resources" beside the executable; else "resources"
// one level above it (the build puts programs in bin/ next to resources/).
//
// Layout of the bundle folder:
//   Info.ini                      the information file (INI, no sections)
//   <name>.<type>                 plain resources (the location database, ...)
//   images/<name>.png|.svg        pictures, looked up by name
//   strings/<table>_<lang>.qm     compiled string tables ("Localizable_it.qm")
//   any other folder              searched too, after the top level
// A resource is looked up by its file name: first at the top level, then in
// the subfolders (images/ and strings/ first, then the others by name, then
// deeper levels). The bundle is read-only: its folders are indexed once (the
// top level is looked at afresh each time). Names are plain file names: one that holds a path
// separator or points at a hidden or parent entry is never found, so a name taken from outside data
// cannot reach files outside the bundle.
class NSBundle
{
public:
    static NSBundle *mainBundle();

    QString bundlePath() const;
    QString resourcePath() const;

    // The path of "<name>.<type>" (or of `name` alone when `type` is empty or
    // `name` already ends with ".<type>"); a null QString when missing.
    QString pathForResourceOfType(const QString &name, const QString &type) const;
    // The path of the picture "<name>.png", else "<name>.svg" (a name that
    // already carries one of those extensions is taken as it is).
    QString pathForImageNamed(const QString &name) const;

    // The information file: Info.ini of the bundle, or the file named by the
    // environment variable TAVRELO_INFO, read as QSettings reads INI files:
    // values are texts; a value holding a comma or a semicolon must be written
    // in double quotes (an unquoted comma list reads back joined by ", ", and
    // a semicolon starts a comment). Keys of a [section] read "section/key".
    QVariant objectForInfoDictionaryKey(const QString &key) const;
    // The text of `key` without white space at either end (a quoted value
    // may carry some): the form of settings such as addresses and keys.
    // Empty when the file has no such key.
    QString stringForInfoDictionaryKey(const QString &key) const;
    QVariantMap infoDictionary() const;
    QString bundleIdentifier() const; // CFBundleIdentifier

    // The text of `key` in the string table `table` ("Localizable" when
    // empty) of the current language; when the table has no such key, `value`
    // when it is not empty, else the key itself. Keys are matched exactly
    // (line breaks, accents and blanks included).
    QString localizedStringForKeyValueTable(
        const QString &key, const QString &value, const QString &table) const;
    // The language of the string tables: "it" when the device locale is
    // Italian, else "en"; or the one forced by setLanguage().
    QString preferredLanguage() const;

    // Test hooks. An empty argument goes back to the default.
    static void setBundlePath(const QString &path);
    static void setInfoFilePath(const QString &path);
    static void resetInfoFilePath() { setInfoFilePath(QString()); }
    static void setLanguage(const QString &language);

private:
    NSBundle() = default;
};

#pragma once

#include "NSTimer.h"
#include "NameSearch.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <memory>

class QObject;

// The name search a screen's search bar runs while the user types (the
// search tab's levels and the report form's locality picker): a search runs
// kDelay seconds after the typing pauses, once the text has at least
// kMinimumLength characters, and the levels a screen opens search on its
// NameSearch, so that one stack of levels keeps one connection with its
// statements prepared.
class TypedNameSearch
{
public:
    // The pause in typing before a search runs, in seconds.
    static constexpr double kDelay = 0.5;
    // A search needs at least this many characters.
    static constexpr int kMinimumLength = 2;

    // At the end of a pause `target` is sent `selector` (a slot without
    // arguments), which searches the bar's text as it then stands.
    TypedNameSearch(QObject *target, const char *selector);
    // A pending pause ends without a search.
    ~TypedNameSearch();
    TypedNameSearch(const TypedNameSearch &) = delete;
    TypedNameSearch &operator=(const TypedNameSearch &) = delete;

    static bool isLongEnough(const QString &text) { return text.size() >= kMinimumLength; }

    // The bar's text has changed: a text long enough starts the pause again;
    // a shorter one leaves a pending search to run (it then finds the bar's
    // text too short, and the results stay).
    void textDidChange(const QString &text);
    // The pending pause; null when none is pending.
    NSTimer *timer() const { return m_timer.data(); }
    // The pause has ended: its search runs now.
    void pauseEnded() { m_timer = nullptr; }

    // The rows of `query` for `text`, on the NameSearch of this screen's
    // stack (made at the first use).
    QVariantList search(NameSearch::Query query, const QString &text, bool english);
    // A level this screen opens searches on the same NameSearch.
    void shareWith(TypedNameSearch &level);

private:
    NameSearch &nameSearch();

    QObject *m_target;
    QByteArray m_selector;
    QPointer<NSTimer> m_timer;
    std::shared_ptr<NameSearch> m_nameSearch;
};

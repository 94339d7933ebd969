/*
 * Delays a search with a one-shot timer that each long enough text restarts, and makes the search
 * object on first use.
 */
#include "TypedNameSearch.h"

#include <QVariant>

TypedNameSearch::TypedNameSearch(QObject *target, const char *selector)
    : m_target(target)
    , m_selector(selector)
{ }

TypedNameSearch::~TypedNameSearch()
{
    if (m_timer)
        m_timer->invalidate();
}

void TypedNameSearch::textDidChange(const QString &text)
{
    if (!isLongEnough(text))
        return;
    if (m_timer)
        m_timer->invalidate();
    m_timer = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        kDelay, m_target, m_selector, QVariant(), false);
}

QVariantList TypedNameSearch::search(NameSearch::Query query, const QString &text, bool english)
{
    return nameSearch().search(query, text, english);
}

void TypedNameSearch::shareWith(TypedNameSearch &level)
{
    // The object must exist before the pointer is copied: copying a null one would leave both
    // levels to make their own.
    nameSearch();
    level.m_nameSearch = m_nameSearch;
}

NameSearch &TypedNameSearch::nameSearch()
{
    if (!m_nameSearch)
        m_nameSearch = std::make_shared<NameSearch>();
    return *m_nameSearch;
}

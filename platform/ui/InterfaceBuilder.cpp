/*
 * Keeps one table of builder functions by nib name. Loading looks the name up and runs what it
 * finds, so registration has to come first.
 */
#include "InterfaceBuilder.h"

#include <QHash>

namespace {
// Built on first call, so even a registration made during static initialisation finds it ready.
QHash<QString, InterfaceBuilder::Builder> &registry()
{
    static QHash<QString, InterfaceBuilder::Builder> builders;
    return builders;
}
} // namespace

void InterfaceBuilder::registerNib(const QString &nibName, Builder builder)
{
    // An empty function is never stored, so a found builder can be called.
    if (builder)
        registry().insert(nibName, std::move(builder));
    else
        registry().remove(nibName);
}

bool InterfaceBuilder::hasNib(const QString &nibName)
{
    return registry().contains(nibName);
}

UIView *InterfaceBuilder::instantiate(const QString &nibName, UIViewController *owner)
{
    const auto it = registry().constFind(nibName);
    if (it == registry().constEnd())
        return nullptr;
    // A copy, so that a builder may register others while it runs.
    const Builder builder = it.value();
    return builder(owner);
}

void InterfaceBuilder::unregisterNib(const QString &nibName)
{
    registry().remove(nibName);
}

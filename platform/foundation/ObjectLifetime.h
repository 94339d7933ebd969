#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// Deferred release of objects that some running work still needs.
//
// An owner that lets an object go (a navigation controller popping a screen, a
// dismissed modal screen) releases it with destroyWhenFree() instead of
// deleting it. While a Hold on the object exists (a running connection holds
// its delegate), the release waits; it happens on the next turn of the loop
// after the last Hold ends, never inside the call that ends it. An object with
// no Hold is deleted on the next turn.
//
// The owner's `stillUnwanted` check runs just before the deletion: an owner
// that has taken the object back meanwhile answers false and keeps it.
// Deleting a held object directly (its parent going away) is still allowed:
// the holds then simply end.
//
// Main thread only.
class ObjectLifetime
{
public:
    class Hold
    {
    public:
        Hold() = default;
        explicit Hold(QObject *object);
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        Hold(Hold &&other) noexcept;
        Hold &operator=(Hold &&other) noexcept;
        ~Hold() { reset(); }

        // Ends the hold (nothing when there is none).
        void reset();
        bool isHolding() const { return !m_object.isNull(); }

    private:
        QPointer<QObject> m_object;
    };

    static void destroyWhenFree(QObject *object, std::function<bool()> stillUnwanted = {});
    static bool isHeld(const QObject *object);
    // Whether a release of the object waits for its holds to end.
    static bool isReleasePending(const QObject *object);
};

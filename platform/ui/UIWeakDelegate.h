#pragma once

#include <QList>

class UIWeakDelegateLink;

// Base of the delegate protocols whose holders must not outlive them: a view
// keeps its delegate in a UIWeakDelegate, which turns null when the delegate
// object goes away. A scroll view still settling after its controller has
// gone, or a text field losing the focus while its screen is torn down, then
// simply has no one to tell.
class UIWeakDelegateTarget
{
public:
    UIWeakDelegateTarget() = default;
    // A copy is a new object: no holder points at it yet.
    UIWeakDelegateTarget(const UIWeakDelegateTarget &) { }
    UIWeakDelegateTarget &operator=(const UIWeakDelegateTarget &) { return *this; }
    virtual ~UIWeakDelegateTarget();

private:
    friend class UIWeakDelegateLink;
    QList<UIWeakDelegateLink *> m_links;
};

// The untyped half of a holder.
class UIWeakDelegateLink
{
public:
    UIWeakDelegateLink() = default;
    UIWeakDelegateLink(const UIWeakDelegateLink &) = delete;
    UIWeakDelegateLink &operator=(const UIWeakDelegateLink &) = delete;
    ~UIWeakDelegateLink() { link(nullptr); }

protected:
    void link(UIWeakDelegateTarget *target)
    {
        if (m_target == target)
            return;
        if (m_target)
            m_target->m_links.removeOne(this);
        m_target = target;
        if (m_target)
            m_target->m_links.append(this);
    }
    bool isLinked() const { return m_target != nullptr; }

private:
    friend class UIWeakDelegateTarget;
    UIWeakDelegateTarget *m_target = nullptr;
};

inline UIWeakDelegateTarget::~UIWeakDelegateTarget()
{
    for (UIWeakDelegateLink *l : std::as_const(m_links))
        l->m_target = nullptr;
}

// A non-owning pointer to a delegate of protocol T (T derives from
// UIWeakDelegateTarget), null once that object has been destroyed.
template <typename T> class UIWeakDelegate : public UIWeakDelegateLink
{
public:
    T *get() const { return isLinked() ? m_ptr : nullptr; }
    void set(T *delegate)
    {
        m_ptr = delegate;
        link(delegate);
    }
    T *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T *m_ptr = nullptr;
};

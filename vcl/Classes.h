// Components: what a form owns, finds by name and hands its handlers as
// Sender. Shared by every port: the name index, ownership and the rule that
// an event's handler runs under a guard and never after its form closed.
#pragma once

#include "vcl/ComponentNames.h"
#include "vcl/System.h"

#include <functional>
#include <vector>

namespace vcl {

/// An event's handler: a published method of the form, bound to it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject
{
public:
    /// Joins the owner's components (if any), which then deletes it with
    /// itself.
    explicit TComponent(TComponent* owner = nullptr);
    /// Deletes the components it owns, last created first, and leaves its
    /// owner's list and name index.
    ~TComponent() override;

    const String& Name() const noexcept { return name_; }
    /// Renames it; its owner's FindComponent finds it by the new name only.
    void SetName(const String& name);

    TComponent* Owner() const noexcept { return owner_; }

    /// The owned component of that name (letter case ignored; the first
    /// created where several match), or nullptr. Allocates nothing, and is
    /// inlined into every caller: the poll tick looks up 16 names, and a call
    /// would cost as much as the lookup.
    [[gnu::always_inline]] TComponent* FindComponent(StringView name) const
    {
        if (namesStale_) [[unlikely]]
            RebuildNames();
        const std::ptrdiff_t found = names_.Find(name);
        return found < 0 ? nullptr : components_[std::size_t(found)];
    }
    /// Every owned component, in creation order.
    const std::vector<TComponent*>& Components() const noexcept { return components_; }

    /// The number the form description gives it.
    int Tag = 0;

    /// Runs `handler` for this component, as every event of every port is
    /// run: not at all when unset or once the form owning it has closed
    /// (input queued behind the close would reach a released driver), and
    /// under Guard, so that an exception becomes the error box and never
    /// reaches the toolkit's event loop.
    void Dispatch(const TNotifyEvent& handler);

protected:
    /// Deletes every owned component now, last created first. A control
    /// calls it before its native peer goes, so that no child outlives the
    /// window it sits on.
    void DestroyComponents() noexcept;

    /// Whether events may still run; a form says no once it has closed.
    virtual bool AcceptsEvents() const { return owner_ == nullptr || owner_->AcceptsEvents(); }

private:
    void Remove(TComponent* component) noexcept;
    void RebuildNames() const;

    TComponent* owner_ = nullptr;
    String name_;
    std::vector<TComponent*> components_;
    // Rebuilt at the first lookup after a component is added, renamed or gone.
    mutable ComponentNames names_;
    mutable bool namesStale_ = true;
};

} // namespace vcl

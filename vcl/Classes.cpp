/*
 * Keeps the owner tree and its name index in step: joining, leaving or renaming only marks the
 * owner's index stale, and the next lookup rebuilds it.
 */
#include "vcl/Classes.h"

#include "vcl/Dialogs.h"

#include <algorithm>

namespace vcl {

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_ != nullptr) {
        owner_->components_.push_back(this);
        owner_->namesStale_ = true;
    }
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_ != nullptr)
        owner_->Remove(this);
}

void TComponent::DestroyComponents() noexcept
{
    while (!components_.empty()) {
        // Its destructor takes it off the list.
        delete components_.back();
    }
}

void TComponent::Remove(TComponent* component) noexcept
{
    // Erasing keeps creation order, which decides between equal names.
    std::erase(components_, component);
    namesStale_ = true;
}

void TComponent::SetName(const String& name)
{
    name_ = name;
    if (owner_ != nullptr)
        owner_->namesStale_ = true;
}

void TComponent::RebuildNames() const
{
    // Index entries are positions in components_, so any shift there makes them wrong until this
    // runs.
    names_.Rebuild(components_);
    namesStale_ = false;
}

void TComponent::Dispatch(const TNotifyEvent& handler)
{
    if (handler && AcceptsEvents())
        Guard([&] { handler(this); });
}

} // namespace vcl

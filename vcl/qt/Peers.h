// The Qt port's peers (vcl/Port.h): each holds its widget (or timer) by a
// guarded pointer, deletes it with itself, and reports nothing once the
// toolkit destroyed it with its parent.
#pragma once

#include "vcl/Port.h"
#include "vcl/qt/Native.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vcl::qt {

/// What WidgetOf asks of a peer.
class WidgetHolder
{
public:
    virtual ~WidgetHolder() = default;
    virtual QWidget* Widget() const = 0;
};

/// What every control's peer (Base: ControlPeer, or FormPeer for a window)
/// does with its widget.
template <class Base> class WidgetPeerOf : public Base, public WidgetHolder
{
public:
    explicit WidgetPeerOf(QWidget* widget) : widget_(widget) {}
    ~WidgetPeerOf() override
    {
        // Nothing the widget says while it goes reaches its control, itself
        // going; Qt still announces its end (destroyed), which its caches
        // rely on.
        if (widget_) {
            widget_->blockSignals(true);
            delete widget_.data();
        }
    }
    QWidget* Widget() const override { return widget_.data(); }

    void SetEnabled(bool enabled) override
    {
        if (widget_)
            widget_->setEnabled(enabled);
    }

private:
    QPointer<QWidget> widget_;
};

using WidgetPeer = WidgetPeerOf<ControlPeer>;

/// A peer for widget class W whose text is read and set by the given members.
template <class W, QString (W::*Get)() const, void (W::*Set)(const QString&)>
class TextPeer : public WidgetPeer
{
public:
    explicit TextPeer(W* widget) : WidgetPeer(widget) {}
    W* Typed() const { return static_cast<W*>(this->Widget()); }
    String Text() const override { return Widget() ? FromQString((Typed()->*Get)()) : String(); }
    void SetText(const String& text) override
    {
        if (Widget())
            (Typed()->*Set)(ToQString(text));
    }
};

} // namespace vcl::qt

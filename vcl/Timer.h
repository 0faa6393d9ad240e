// A timer that fires timeout() every Interval ms while Enabled: a QTimer with
// the layer's names for what the handlers change. Precise, as Qt's coarse
// timers may drift several ms per tick.
#pragma once

#include "vcl/System.h"

#include <QTimer>

namespace vcl {

class TTimer : public QTimer, public TTagged
{
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr) : QTimer(parent) { setTimerType(Qt::PreciseTimer); }

    bool Enabled() const { return isActive(); }
    /// Starts the period afresh when it turns on; no effect when unchanged.
    /// With an Interval of 0 it stays off.
    void SetEnabled(bool enabled)
    {
        if (enabled == isActive())
            return;
        if (enabled && interval() > 0)
            start();
        else
            stop();
    }
    int Interval() const { return interval(); }
};

} // namespace vcl

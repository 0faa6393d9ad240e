// A timer that fires OnTimer every Interval ms while Enabled.
#pragma once

#include "vcl/System.h"

#include <QTimer>

namespace vcl {

class TTimer : public QObject, public TTagged
{
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr);

    bool Enabled() const { return enabled_; }
    /// Starts the period afresh when it turns on; no effect when unchanged.
    void SetEnabled(bool enabled);
    int Interval() const { return timer_.interval(); }
    void SetInterval(int ms);

signals:
    void timeout();

private:
    void Update();

    bool enabled_ = true;
    // Precise: Qt's coarse timers may drift several ms per tick.
    QTimer timer_;
};

} // namespace vcl

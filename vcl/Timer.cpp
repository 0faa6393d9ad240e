#include "vcl/Timer.h"

namespace vcl {

TTimer::TTimer(QObject* parent) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &TTimer::timeout);
    Update();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Update();
}

void TTimer::SetInterval(int ms)
{
    if (timer_.interval() == ms)
        return;
    timer_.setInterval(ms);
    Update();
}

void TTimer::Update()
{
    if (enabled_ && timer_.interval() > 0)
        timer_.start();
    else
        timer_.stop();
}

} // namespace vcl

// The start-up benchmarks' one hook: ends the process at its first frame,
// without the program knowing, so that nothing after the frame (the event
// loop's exit, destructors, the font database's tear-down) is counted.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace bench {

/// Watches every event of the application. The first paint event starts the
/// frame; the end is queued, so it runs once the whole frame, every child
/// included, is painted and flushed. There the window system is synced (the
/// X server has drawn the frame), the time is taken and written as a double
/// of CLOCK_MONOTONIC milliseconds to the descriptor named by
/// BENCH_FRAME_FD, if set, and the process ends with status 0.
class EndAtFirstFrame : public QObject
{
public:
    explicit EndAtFirstFrame(QCoreApplication* application) : QObject(application)
    {
        application->installEventFilter(this);
        // A frame that never comes would hang the timing loop instead. Long
        // enough for a start-up under callgrind.
        QTimer::singleShot(120000, this, [] {
            std::fputs("no frame painted within 120 s\n", stderr);
            std::_Exit(3);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!painted_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            painted_ = true;
            QMetaObject::invokeMethod(this, &EndAtFirstFrame::End, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static void End()
    {
        QGuiApplication::sync();
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double ms = double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
        if (const char* fd = std::getenv("BENCH_FRAME_FD")) {
            if (write(std::atoi(fd), &ms, sizeof ms) != sizeof ms)
                std::_Exit(4);
        }
        std::_Exit(0);
    }

    bool painted_ = false;
};

} // namespace bench

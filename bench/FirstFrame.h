// The start-up benchmarks' one hook: ends the event loop right after the
// first frame of the window is painted, without the program knowing.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace bench {

/// Watches every event of the application. The first paint event starts the
/// frame; the quit is queued, so it runs once the whole frame, every child
/// included, is painted and flushed.
class QuitAfterFirstFrame : public QObject
{
public:
    explicit QuitAfterFirstFrame(QCoreApplication* application) : QObject(application)
    {
        application->installEventFilter(this);
        // A frame that never comes would hang the timing loop instead.
        QTimer::singleShot(10000, this, [] {
            std::fputs("no frame painted within 10 s\n", stderr);
            std::_Exit(3);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!painted_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            painted_ = true;
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool painted_ = false;
};

} // namespace bench

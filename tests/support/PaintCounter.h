// Counts the paint events the widgets it watches receive: how much a change
// repaints, for the tests and the benchmarks.
#pragma once

#include <QEvent>
#include <QWidget>

namespace support {

class PaintCounter : public QObject
{
public:
    int paints = 0;
    void Watch(QWidget* widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace support

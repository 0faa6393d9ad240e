// The operator's mouse as real QTest events on the widget itself: for the
// tests, the tools and the benchmarks alike.
#pragma once

#include "vcl/Controls.h"
#include "vcl/qt/Native.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace operate {

/// The field that takes the typing: an editable combo box's line edit, or
/// the widget itself.
inline QWidget* TextField(QWidget* widget)
{
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo != nullptr && combo->lineEdit())
        return combo->lineEdit();
    return widget;
}

/// A left click in the middle of the widget, as the operator makes it.
inline void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

/// The same on a control of the platform layer: a click on its widget.
inline void Click(const vcl::TControl* control)
{
    Click(vcl::qt::WidgetOf(control));
}

/// The text an edit or a combo box shows.
inline QString TextOf(QWidget* widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(TextField(widget)))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    return {};
}

} // namespace operate

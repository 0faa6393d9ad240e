#include "vcl/qt/FormWidget.h"

#include "vcl/Forms.h"

#include <QCloseEvent>

namespace vcl::qt {

FormWidget::FormWidget(TForm& form) : Native(&form), form_(form) {}

void FormWidget::closeEvent(QCloseEvent* event)
{
    // Every close goes through the form: Close(), the window's close button,
    // the window manager. Once closed, it says yes at once and runs nothing.
    if (form_.DoClose())
        event->accept();
    else
        event->ignore();
}

} // namespace vcl::qt

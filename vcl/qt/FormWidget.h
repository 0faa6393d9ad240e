// The window of a TForm on Qt: a top-level widget that asks its form whether
// it may close.
#pragma once

#include "vcl/qt/Native.h"

#include <QWidget>

namespace vcl::qt {

class FormWidget : public QWidget, public Native
{
public:
    explicit FormWidget(TForm& form);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TForm& form_;
};

} // namespace vcl::qt

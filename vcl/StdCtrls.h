// The standard controls: Qt widgets with what a control of the platform has
// (Controls.h) and what the panel's handlers read and change. Their class is
// what a checked cast (As<T>) tells apart.
#pragma once

#include "vcl/Controls.h"
#include "vcl/System.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vcl {

/// Return or Enter on a focused button clicks it, as Space does, in any
/// window, not only in dialogs. Held down, either key clicks once.
class TButton : public TControl<QPushButton>
{
public:
    using TControl::TControl;
    String Caption() const { return text(); }
    void SetCaption(const String& caption) { setText(caption); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!event->isAutoRepeat())
                click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

class TLabel : public TControl<QLabel>
{
public:
    using TControl::TControl;
};

/// The whole inside of the frame shows the group's colour: the style's frame
/// shades it a few levels darker, so it is filled again, the frame lines
/// left as the style draws them. Its own class name lets vcl give it an
/// accessible interface of its own (see ShapeAccessible.h).
class TGroupBox : public TControl<QGroupBox>
{
    Q_OBJECT
public:
    using TControl::TControl;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// OnClick comes after the Checked state has flipped.
class TCheckBox : public TControl<QCheckBox>
{
public:
    using TControl::TControl;
    bool Checked() const { return isChecked(); }
};

/// Disabled, it is read-only to a screen reader as it is to the mouse: Qt
/// reports a line edit that is not read-only as editable, enabled or not.
class TEdit : public TControl<QLineEdit>
{
public:
    using TControl::TControl;
    String Text() const { return text(); }
    void SetText(const String& text) { setText(text); }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            setReadOnly(!isEnabled());
        QLineEdit::changeEvent(event);
    }
};

} // namespace vcl

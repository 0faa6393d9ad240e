// The standard controls. They are Qt widgets with the Tag every component
// carries; their class is what a checked cast (As<T>) tells apart.
#pragma once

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
class TButton : public QPushButton, public TTagged
{
public:
    using QPushButton::QPushButton;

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

class TLabel : public QLabel, public TTagged
{
public:
    using QLabel::QLabel;
};

/// The whole inside of the frame shows the group's colour: the style's frame
/// shades it a few levels darker, so it is filled again, the frame lines
/// left as the style draws them. Its own class name lets vcl give it an
/// accessible interface of its own (see ShapeAccessible.h).
class TGroupBox : public QGroupBox, public TTagged
{
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// OnClick comes after the Checked state has flipped.
class TCheckBox : public QCheckBox, public TTagged
{
public:
    using QCheckBox::QCheckBox;
    bool Checked() const { return isChecked(); }
};

/// Disabled, it is read-only to a screen reader as it is to the mouse: Qt
/// reports a line edit that is not read-only as editable, enabled or not.
class TEdit : public QLineEdit, public TTagged
{
public:
    using QLineEdit::QLineEdit;
    String Text() const { return text(); }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            setReadOnly(!isEnabled());
        QLineEdit::changeEvent(event);
    }
};

} // namespace vcl

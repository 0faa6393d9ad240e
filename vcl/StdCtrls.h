// The standard controls. They are Qt widgets with the Tag every component
// carries; their class is what a checked cast (As<T>) tells apart.
#pragma once

#include "vcl/System.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vcl {

class TButton : public QPushButton, public TTagged
{
public:
    using QPushButton::QPushButton;
};

class TLabel : public QLabel, public TTagged
{
public:
    using QLabel::QLabel;
};

class TGroupBox : public QGroupBox, public TTagged
{
public:
    using QGroupBox::QGroupBox;
};

/// OnClick comes after the Checked state has flipped.
class TCheckBox : public QCheckBox, public TTagged
{
public:
    using QCheckBox::QCheckBox;
    bool Checked() const { return isChecked(); }
};

class TEdit : public QLineEdit, public TTagged
{
public:
    using QLineEdit::QLineEdit;
    String Text() const { return text(); }
};

} // namespace vcl

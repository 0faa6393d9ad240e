// What assistive tools see of a TShape (its widget, vcl/qt/Shape.h) that means something by its
// colour: a read-only check box named after the input it shows, checked while lit, whose
// description (and value text) is the word for its colour ("on", "off", ...).
// That is the form a desktop bridge carries through whole: a bare indicator
// role reaches a screen reader as "unknown", and a value without a numeric
// value interface is dropped. A change is announced as a change of the
// checked state and of the description.
//
// A shape with neither a name nor meanings (a shadow drawn under an
// indicator) is decoration: the group box holding it leaves it out of its
// children, so a screen reader never lists it.
#pragma once

class QWidget;

namespace vcl::qt {

/// Has Qt's accessibility take every TShape's and TGroupBox's interface from
/// here. Safe to call any number of times; the first call installs it.
void InstallShapeAccessible();

/// Whether `widget` is a shape drawn only for its looks.
bool IsDecoration(const QWidget* widget);

} // namespace vcl::qt

// Builds a form from its description.
#pragma once

#include "vcl/FormDescription.h"

#include <QFont>

namespace vcl {

class TForm;

/// Creates every component of `description` on `form` in creation order, sets
/// its properties, applies the tab order within each parent, ties each label
/// to its focus control and wires each event to the form's published method
/// of that name. Throws std::logic_error for a description the form cannot
/// satisfy (an unknown parent, handler, event or focus control).
void LoadForm(TForm& form, const FormDescription& description);

/// The Qt font for a described one.
QFont MakeFont(const FontDescription& font);

} // namespace vcl

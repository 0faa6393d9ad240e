// Builds a form from its description: shared, through the port (vcl/Port.h).
#pragma once

#include "vcl/FormDescription.h"

namespace vcl {

class TForm;

/// Creates every component of `description` on `form` in creation order, sets
/// its properties, applies the tab order within each parent, ties each label
/// to its focus control and wires each event to the form's published method
/// of that name (publish them first). Throws std::logic_error for a
/// description the form cannot satisfy (an unknown parent, handler, event or
/// focus control).
void LoadForm(TForm& form, const FormDescription& description);

} // namespace vcl

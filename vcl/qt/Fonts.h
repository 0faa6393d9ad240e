// The faces the panel draws its text with. They ship inside the program, so
// that the window looks the same whatever fonts the machine has.
#pragma once

#include "vcl/FormDescription.h"

#include <QFont>

namespace vcl::qt {

/// Registers the shipped faces with the toolkit; call once, before any font
/// is resolved. Throws when a face cannot be loaded.
void LoadShippedFonts();

/// The family that draws a font the descriptions name: the classic UI font,
/// which Linux lacks, is drawn with the shipped metric-compatible face.
QString FamilyFor(const String& described);

/// The Qt font for a described one.
QFont MakeFont(const FontDescription& font);

} // namespace vcl::qt

// Fonts as form descriptions name them.
#pragma once

#include "vcl/FormDescription.h"

#include <QFont>

namespace vcl {

/// The Qt font for a described one.
QFont MakeFont(const FontDescription& font);

/// Maps the classic UI font, which Linux lacks, onto a metric-compatible
/// family so that captions laid out for it keep their widths.
void RegisterFontSubstitutes();

} // namespace vcl

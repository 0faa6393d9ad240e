// What a form description says about a shape: its figure, and what its
// colours mean. Plain data, shared by the description and the widget.
#pragma once

#include "vcl/Graphics.h"
#include "vcl/System.h"

#include <QList>
#include <utility>

namespace vcl {

enum class TShapeType { stRectangle, stCircle };

/// What a shape's brush colours mean, each colour with the word a screen
/// reader says for it.
using ColorWords = QList<std::pair<TColor, String>>;

} // namespace vcl

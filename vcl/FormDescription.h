// The declarative description of a form: what the loader builds, in the
// order it builds it; shared data, the same for every port. Geometry is in pixels at 96 dpi,
// relative to the parent; fonts are named with their character height in pixels.
#pragma once

#include "vcl/Graphics.h"
#include "vcl/ShapeTypes.h"
#include "vcl/System.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vcl {

enum class ComponentClass { Button, GroupBox, Label, CheckBox, Edit, ComboBox, Shape, Timer };

/// The character set a font was designed with: the form's ANSI_CHARSET and
/// DEFAULT_CHARSET, with Windows' numbers. Recorded with the form; the
/// toolkit's fonts cover every script whatever it says, so nothing drawn
/// depends on it.
enum class TFontCharset : std::uint8_t { Ansi = 0, Default = 1 };

struct FontDescription
{
    String name = u"MS Sans Serif";
    int height = 10; // character height in px
    bool bold = false;
    TColor color = clWindowText;
    TFontCharset charset = TFontCharset::Default;
    bool operator==(const FontDescription&) const = default;
};

/// "OnClick" wired to the published method "Button1Click", and so on.
struct EventBinding
{
    String event{};
    String handler{};
};

struct ComponentDescription
{
    String name{};
    ComponentClass cls = ComponentClass::Label;
    String parent{};
    TRect bounds{};          // Left, Top, Width, Height; empty for a timer
    String caption{};        // caption of a button, label or group; text of an edit or combo
    String accessibleName{}; // what a screen reader calls it; empty: the port's own choice
    String focusControl{};   // a label's control, which it names for a screen reader
    std::optional<FontDescription> font{}; // unset: the parent's font
    std::optional<TColor> color{};         // unset: the parent's colour
    bool enabled = true;
    int tabOrder = -1; // -1: takes no focus
    int tag = 0;
    std::vector<String> items{}; // a combo box's list
    int itemHeight = 0;          // a combo box's list row height
    TShapeType shape = TShapeType::stRectangle;
    TColor brushColor = clWhite;
    ColorWords accessibleValues{}; // a shape's colours as a screen reader says them
    int interval = 1000;           // a timer's period in ms
    std::vector<EventBinding> events{};
};

struct FormDescription
{
    String name{};
    String caption{};
    TRect frame{};      // Left, Top, Width, Height of the window with its frame
    TSize clientSize{}; // the area inside the frame that holds the controls
    TColor color = clWindowText;
    FontDescription font{};
    std::vector<EventBinding> events{};
    std::vector<ComponentDescription> components{}; // in creation order
};

} // namespace vcl

// Brushes, pens, fonts and colours of the Win32 port: each made once and
// kept, so that painting and WM_CTLCOLOR* answers allocate nothing. Brushes
// are kept for the run; pens and fonts, made for one resolution, until the
// window moves to another.
#include "vcl/ShapeGeometry.h"
#include "vcl/win32/Native.h"
#include "vcl/win32/Peers.h"

#include <map>
#include <tuple>
#include <utility>

namespace vcl::win32 {

namespace {
int dpi = 0;

// The system's pixels per inch: the window is laid out in pixels at 96 and
// scaled from there.
int SystemDpi()
{
    using GetDpi = UINT(WINAPI*)();
    if (HMODULE user = GetModuleHandleW(L"user32.dll")) {
        if (auto get = reinterpret_cast<GetDpi>(
                reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForSystem"))))
            return int(get());
    }
    HDC screen = GetDC(nullptr);
    const int perInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return perInch;
}
} // namespace

int Dpi()
{
    if (dpi == 0)
        dpi = SystemDpi();
    return dpi;
}

void SetDpi(int perInch)
{
    dpi = perInch;
}

int Scale(int pixels)
{
    return ScalePixels(pixels, Dpi());
}

COLORREF ColorRefOf(TColor color)
{
    if (IsSystemColor(color)) {
        switch (SystemColorOf(color)) {
        case SystemColor::WindowText:
            return GetSysColor(COLOR_WINDOWTEXT);
        }
    }
    return COLORREF(color & 0x00FFFFFF); // both are 0x00BBGGRR
}

HBRUSH BrushOf(COLORREF color)
{
    static std::map<COLORREF, HBRUSH> brushes;
    HBRUSH& brush = brushes[color];
    if (brush == nullptr)
        brush = CreateSolidBrush(color);
    return brush;
}

namespace {
// What was made for one resolution, dropped when the window leaves it.
template <class Key, class Handle> class PerDpi
{
public:
    template <class Make> Handle Get(const Key& key, Make make)
    {
        Handle& made = made_[{Dpi(), key}];
        if (made == nullptr)
            made = make();
        return made;
    }
    void DropAllBut(int keep)
    {
        for (auto at = made_.begin(); at != made_.end();) {
            if (at->first.first == keep) {
                ++at;
                continue;
            }
            DeleteObject(at->second);
            at = made_.erase(at);
        }
    }

private:
    std::map<std::pair<int, Key>, Handle> made_;
};

PerDpi<std::tuple<std::u16string, int, bool, int>, HFONT> fonts;
PerDpi<std::pair<COLORREF, int>, HPEN> pens;
} // namespace

HFONT FontOf(const FontDescription& font)
{
    return fonts.Get({font.name.Std(), font.height, font.bold, int(font.charset)}, [&] {
        LOGFONTW log{};
        log.lfHeight = -Scale(font.height); // character height, not cell height
        log.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
        log.lfCharSet = BYTE(font.charset); // the same numbers as Windows'
        // the MS Sans Serif bitmap faces are ANSI; asked for by the form's
        // DEFAULT_CHARSET, Windows gives the same face
        log.lfQuality = DEFAULT_QUALITY;
        // MS Sans Serif is a bitmap face drawn for 96 and 120 dpi, whose
        // widths the captions' runs of blanks are counted in: asked for
        // first there. Beyond, Windows' outline face of the same design
        // scales sharp; only an outline face will do there, as a bitmap
        // would be stretched.
        std::u16string face = font.name.Std();
        const bool bitmapSizes = Dpi() == 96 || Dpi() == 120;
        if (face == u"MS Sans Serif" && !bitmapSizes)
            face = u"Microsoft Sans Serif";
        log.lfOutPrecision = bitmapSizes ? OUT_RASTER_PRECIS : OUT_TT_ONLY_PRECIS;
        face.copy(reinterpret_cast<char16_t*>(log.lfFaceName), LF_FACESIZE - 1);
        return CreateFontIndirectW(&log);
    });
}

HPEN PenOf(COLORREF color, int width)
{
    return pens.Get({color, width}, [&] { return CreatePen(PS_INSIDEFRAME, width, color); });
}

void DropOtherResolutions()
{
    fonts.DropAllBut(Dpi());
    pens.DropAllBut(Dpi());
}

} // namespace vcl::win32

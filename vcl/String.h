// The platform layer's text: UTF-16 code units, as the toolkits behind the
// layer keep text, so that handing text across is a copy, never a
// transcoding. Short text (a component
// name such as "spIn0F") is held inside the object, with no heap allocation.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vcl {

/// Text that is looked at, not kept: a lookup key, a literal.
using StringView = std::u16string_view;

class String
{
public:
    String() = default;
    String(const char16_t* text) : text_(text) {}
    String(StringView text) : text_(text) {}
    explicit String(std::u16string text) : text_(std::move(text)) {}
    String(std::size_t count, char16_t c) : text_(count, c) {}

    /// Text from UTF-8 (an exception's what(), a file name); an invalid
    /// sequence becomes U+FFFD.
    static String FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    const char16_t* Data() const noexcept { return text_.data(); }
    /// Writable code units, for a port filling text in place.
    char16_t* MutableData() noexcept { return text_.data(); }
    std::size_t Length() const noexcept { return text_.size(); }
    bool IsEmpty() const noexcept { return text_.empty(); }
    char16_t operator[](std::size_t i) const noexcept { return text_[i]; }
    StringView View() const noexcept { return text_; }
    operator StringView() const noexcept { return text_; }
    const std::u16string& Std() const noexcept { return text_; }

    bool StartsWith(StringView prefix) const noexcept { return View().starts_with(prefix); }
    bool EndsWith(char16_t c) const noexcept { return !text_.empty() && text_.back() == c; }
    /// Code units [from, from + count), clipped to the text.
    String Mid(std::size_t from, std::size_t count = std::u16string::npos) const;

    String& operator+=(StringView more)
    {
        text_.append(more);
        return *this;
    }
    String& operator+=(char16_t c)
    {
        text_.push_back(c);
        return *this;
    }
    friend String operator+(String a, StringView b) { return std::move(a += b); }
    friend String operator+(String a, char16_t b) { return std::move(a += b); }
    friend String operator+(const char16_t* a, const String& b) { return String(a) += b; }

    friend bool operator==(const String&, const String&) = default;
    friend bool operator==(const String& a, StringView b) noexcept { return a.View() == b; }
    friend bool operator==(const String& a, const char16_t* b) { return a.View() == b; }
    friend bool operator<(const String& a, const String& b) noexcept { return a.text_ < b.text_; }

private:
    std::u16string text_;
};

} // namespace vcl

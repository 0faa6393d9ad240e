// The library's settings file, which a launch from the desktop's menu reaches
// without any environment:
//
//   QEL_CONFIG=FILE                      that file, and only it
//   $XDG_CONFIG_HOME/diodemo/qel.conf    else this ($XDG_CONFIG_HOME unset or
//                                        relative: ~/.config)
//   DIR/diodemo/qel.conf                 else the first that exists, DIR in
//                                        the ':'-separated $XDG_CONFIG_DIRS
//                                        (unset or empty: /etc/xdg)
//
// and on Windows, after QEL_CONFIG:
//
//   %APPDATA%\diodemo\qel.conf           the user's
//   %PROGRAMDATA%\diodemo\qel.conf       else the machine's
//
// One "key = value" a line; blank lines and lines starting with '#' are
// skipped; blanks and tabs around key and value mean nothing. The keys
// before the first section are the driver's and every backend's Driver keys;
// a "[KIND]" line starts the next section of that kind, whose keys are the
// Section keys of the backend that has the kind (SettingsTable.h).
//
// Reading checks the file's shape: each line a key, a section or nothing;
// each key known, in its place, at most once per section; the counting key
// in every section. What each value means is for the tables' parsers.
//
// The file is read at each open and never written; a value is only ever
// text for its parser (a path names a file or device, nothing more).
#pragma once

#include "driver/SettingsTable.h"

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

/// A value as the file gives it, and where.
struct Given
{
    std::string value;
    unsigned line;
};

/// A settings file as read: each key's value and line, by section.
class SettingsFile
{
public:
    /// The value of Driver key `key`, or nullptr.
    const Given* Driver(std::string_view key) const;
    /// How many sections of `kind` the file has.
    std::size_t Sections(std::string_view kind) const;
    /// The value of `key` in the section of `kind` for board `board` (from
    /// 0), or nullptr.
    const Given* InSection(std::string_view kind, std::size_t board, std::string_view key) const;
    /// Where a value was given, as a mistake's line begins: "PATH:LINE: ",
    /// after it "[KIND] N (board N-1): " for a value in a section.
    std::string Where(const Given& given, const char* kind = nullptr, std::size_t board = 0) const;
    const std::string& Path() const { return path_; }

private:
    friend struct SettingsReader;
    struct Section
    {
        std::string_view kind; // "" for the lines before the first section
        unsigned line = 0;     // of its "[KIND]"
        std::size_t board = 0; // its place among the sections of its kind
        std::map<std::string_view, Given, std::less<>> given;
    };
    /// "[KIND] N (board N-1): ", "" for the lines before the first section.
    static std::string SectionName(const Section& section);

    std::string path_;
    std::vector<Section> sections_{1};
    std::map<std::string_view, std::vector<std::size_t>, std::less<>> byKind_;
};

/// The file as read, or the one line to log, naming the file and the line
/// ("PATH:LINE: ...").
struct ReadSettings
{
    std::optional<SettingsFile> file;
    std::string error;
};

/// Reads `text`, named `path` in messages, against the keys of `backends`.
ReadSettings ParseSettingsFile(std::string_view text, const std::string& path,
                               std::span<const KeySet> backends);

/// Finds the file as the header describes and reads it. No file found is an
/// empty SettingsFile, not an error; QEL_CONFIG naming a file that cannot be
/// read is one.
ReadSettings FindSettingsFile(const Environment& environment, std::span<const KeySet> backends);

} // namespace qel

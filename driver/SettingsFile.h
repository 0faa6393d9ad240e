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
// One "key = value" a line; blank lines and lines starting with '#' are
// skipped; blanks around key and value mean nothing. The keys before the
// first "[module]" line are the driver's; each "[module]" line starts the
// next module, board k being the k-th. Every key is a row of a table
// (Key below): its name, the variable of the same meaning, and its parser, so
// a new setting is one row. A variable that is set overrides its key.
// A "[gpio]" line starts a section of the GPIO backend's, whose lines are
// kept as written for that backend's own table (driver/gpio/Section.h).
//
// The file is read at each open and never written; a value is only ever
// text for its parser (a path names a file or device, nothing more).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

/// One setting. A Module key is given in each [module] section; its
/// variable is a comma-separated list with one entry per module, and the
/// file's value for it is the sections' values in order, joined by commas
/// (an empty entry for a section that leaves it out, unless it is required).
struct Key
{
    enum class Scope { Driver, Module };
    const char* key;      // in the file
    const char* variable; // in the environment
    Scope scope;
    bool required; // in every [module] section
    /// Why a value is malformed, or "" when it is not; the words follow
    /// "key='value': " in the one line that reports it.
    std::string (*check)(std::string_view value);
};

/// A section kept for its backend to read: its "key = value" lines as
/// written, blanks around key and value dropped, with their line numbers.
struct RawSection
{
    struct Line
    {
        std::string key;
        std::string value;
        unsigned number;
    };
    unsigned line; // of its "[gpio]"
    std::vector<Line> lines;
};

/// A settings file as read: each key's value, by the key's variable.
class SettingsFile
{
public:
    /// The file's value for the key of `variable`, or nullptr.
    const char* Find(std::string_view variable) const;
    const std::string& Path() const { return path_; }
    /// The [gpio] sections, in the file's order.
    const std::vector<RawSection>& GpioSections() const { return gpio_; }

private:
    friend struct SettingsReader;
    std::string path_;
    std::map<std::string, std::string, std::less<>> values_;
    std::vector<RawSection> gpio_;
};

/// The file's settings, or the one line to log, naming the file, the line
/// number and the key ("PATH:LINE: key='value': why").
struct ReadSettings
{
    std::optional<SettingsFile> file;
    std::string error;
};

/// Parses `text`, named `path` in messages, against `keys`.
ReadSettings ParseSettingsFile(std::string_view text, const std::string& path,
                               std::span<const Key> keys);

/// How the search reads the environment: getenv, or a test's own.
using Environment = std::function<const char*(const char*)>;

/// Finds the file as the header describes and parses it. No file found is an
/// empty SettingsFile, not an error; QEL_CONFIG naming a file that cannot be
/// read is one.
ReadSettings FindSettingsFile(const Environment& environment, std::span<const Key> keys);

/// What the backends read their settings through, while the driver opens:
/// the variable when it is set, else the file's key of the same meaning
/// (nullptr for neither). `file` is the one in use, nullptr for none.
const char* Setting(const char* variable);
void UseSettingsFile(const SettingsFile* file);
/// The file in use while the driver opens, nullptr for none.
const SettingsFile* SettingsFileInUse();

} // namespace qel

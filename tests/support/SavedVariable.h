// An environment variable that a test may set, put back as it was when the
// test ends.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class SavedVariable
{
public:
    explicit SavedVariable(const char* name) : name_(name)
    {
        if (const char* value = std::getenv(name))
            saved_ = value;
    }
    /// Saves the variable, then sets it to `value` (nullptr unsets it).
    SavedVariable(const char* name, const char* value) : SavedVariable(name) { Set(value); }
    ~SavedVariable()
    {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

    /// nullptr unsets the variable.
    void Set(const char* value) const
    {
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

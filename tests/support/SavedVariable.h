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
    ~SavedVariable() { Put(name_, saved_ ? saved_->c_str() : nullptr); }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

    /// nullptr unsets the variable.
    void Set(const char* value) const { Put(name_, value); }

private:
    static void Put(const char* name, const char* value)
    {
#if defined(_WIN32)
        // The C runtime's own environment, which a DLL's getenv reads too;
        // an empty value removes the variable there.
        ::_putenv_s(name, value ? value : "");
#else
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
#endif
    }

    const char* name_;
    std::optional<std::string> saved_;
};

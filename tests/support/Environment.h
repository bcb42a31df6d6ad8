// An environment variable set, or unset, for the lifetime of one object, which then puts back
// what it found: a test changes the environment of its own process only while it needs to.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class TEnvironment {
public:
    TEnvironment(const char* name, std::optional<std::string> value) : Name(name) {
        if (const char* old = std::getenv(name)) {
            Old = old;
        }
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~TEnvironment() { Old ? ::setenv(Name, Old->c_str(), 1) : ::unsetenv(Name); }
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

private:
    const char* Name;
    std::optional<std::string> Old;
};

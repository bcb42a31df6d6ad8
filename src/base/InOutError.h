// The one exception type of the program: an input/output failure (a file that cannot be read,
// a Dic.ini that cannot be written) carrying a clear English message that names the file.
// Ordinary failures are results, never this; each front end catches it at one boundary.
#pragma once

#include <stdexcept>
#include <string>

class EInOutError : public std::runtime_error {
public:
    explicit EInOutError(const std::string& message) : std::runtime_error(message) {}
};

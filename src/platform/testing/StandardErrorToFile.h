// Standard error of this process sent to a file while the object lives, then back to where
// it went before.
#pragma once

#include <string>

namespace velmorant::testsystem {

class StandardErrorToFile
{
public:
    // Throws std::runtime_error when the file cannot take standard error.
    explicit StandardErrorToFile(const std::string &path);
    ~StandardErrorToFile();
    StandardErrorToFile(const StandardErrorToFile &) = delete;
    StandardErrorToFile &operator=(const StandardErrorToFile &) = delete;

private:
    int m_saved = -1; // where standard error went before
};

} // namespace velmorant::testsystem

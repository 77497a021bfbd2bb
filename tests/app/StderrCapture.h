// Standard error of the test process, caught in a file so that a test can read what the
// program wrote there.
#pragma once

#include "platform/testing/StandardErrorToFile.h"

#include <QString>
#include <QTemporaryDir>

namespace velmorant::testing {

// Standard error of this process while it lives, kept in a file.
class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    QString text() const;

private:
    QTemporaryDir m_dir;
    testsystem::StandardErrorToFile m_redirect;
};

} // namespace velmorant::testing

#include "StderrCapture.h"

#include <QFile>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmorant::testing {

StderrCapture::StderrCapture()
{
    std::fflush(stderr);
    m_saved = ::dup(STDERR_FILENO);
    std::FILE *file =
        std::freopen(m_dir.filePath(u"stderr"_s).toLocal8Bit().constData(), "w", stderr);
    if (!file)
        throw std::runtime_error("cannot capture standard error");
}

StderrCapture::~StderrCapture()
{
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
}

QString StderrCapture::text() const
{
    std::fflush(stderr);
    QFile file(m_dir.filePath(u"stderr"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll());
}

} // namespace velmorant::testing

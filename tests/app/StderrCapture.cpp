/*
 * Sends this process's standard error to a file in a temporary folder for the object's life. m_dir
 * is declared before m_redirect, so the folder exists when the redirect opens its file.
 */
#include "StderrCapture.h"

#include <QFile>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace velmorant::testing {

StderrCapture::StderrCapture() : m_redirect(m_dir.filePath(u"stderr"_s).toLocal8Bit().toStdString())
{
}

StderrCapture::~StderrCapture() = default;

QString StderrCapture::text() const
{
    // Flushes first, so buffered writes reach the file before it is read.
    std::fflush(stderr);
    QFile file(m_dir.filePath(u"stderr"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll());
}

} // namespace velmorant::testing

/*
 * Puts back the old value on destruction, even an empty one, or unsets a variable that was unset
 * before; copying is deleted so one restore happens per scope.
 */
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace velmorant::testsupport {

// Sets an environment variable for the length of a scope.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QString &value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qEnvironmentVariable(name);
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        if (m_old)
            qputenv(m_name, m_old->toUtf8());
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    // The name is kept as a pointer, not copied, so it must outlive the object, as a string
    // literal does.
    const char *m_name;
    std::optional<QString> m_old;
};

} // namespace velmorant::testsupport

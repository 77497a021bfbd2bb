/*
 * Wraps a QSettings INI file at a given path. Reads convert the stored text leniently and fall
 * back when it does not fit, and each write syncs at once.
 */
#include "app/shell/StateFile.h"

using namespace Qt::StringLiterals;

namespace velmorant {

StateFile::StateFile(const QString &path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
}

QString StateFile::path() const
{
    return m_settings->fileName();
}

bool StateFile::boolValue(const QString &key, bool fallback) const
{
    const QVariant value = m_settings->value(key);
    if (!value.isValid())
        return fallback;
    // Compared as text after trimming and lowercasing, so " TRUE " and "1" read as true, while
    // anything else, such as "yes", gives the fallback.
    const QString text = value.toString().trimmed().toLower();
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return fallback;
}

int StateFile::intValue(const QString &key, int fallback) const
{
    bool ok = false;
    // Goes through text, so " 42 " parses, while "4.2" or a missing key fails toInt and gives the
    // fallback.
    const int value = m_settings->value(key).toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QString StateFile::textValue(const QString &key, const QString &fallback) const
{
    const QVariant value = m_settings->value(key);
    return value.isValid() ? value.toString() : fallback;
}

void StateFile::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

} // namespace velmorant

/*
 * Masks known passwords in text that came from the server or libcurl. add keeps the list free of
 * duplicates and ordered longest first. redacted on bytes matches each secret in ASCII letter case
 * only, in UTF-8 and, where possible, in Latin-1. redacted on a QString uses Qt's case-insensitive
 * replace. shownServerText chains both around decoding and cleaning.
 */
#include "server/Secrets.h"

#include <algorithm>

namespace velmorant {

using namespace Qt::StringLiterals;

namespace {

const QByteArray Mask = "******";

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

QByteArray asciiLowered(QByteArrayView bytes)
{
    QByteArray lowered(bytes.size(), Qt::Uninitialized);
    std::transform(bytes.begin(), bytes.end(), lowered.begin(), asciiLower);
    return lowered;
}

// Replaces every occurrence of needle in bytes, ASCII letter case ignored.
void maskBytes(QByteArray &bytes, QByteArrayView needle)
{
    if (needle.isEmpty())
        return;
    const QByteArray lowNeedle = asciiLowered(needle);
    // Lowering ASCII keeps every byte in place, so indices found in lowBytes are valid in bytes.
    // Both arrays get the mask at the same position to stay aligned.
    QByteArray lowBytes = asciiLowered(bytes);
    qsizetype from = 0;
    while ((from = lowBytes.indexOf(lowNeedle, from)) >= 0) {
        bytes.replace(from, needle.size(), Mask);
        lowBytes.replace(from, needle.size(), Mask);
        // Search resumes after the mask. Example: needle "ab" in "xABab" matches at 1, giving
        // "x******ab"; the next search starts at 7 and masks the rest.
        from += Mask.size();
    }
}

} // namespace

void Secrets::add(const QString &secret)
{
    if (secret.isEmpty() || m_secrets.contains(secret))
        return;
    m_secrets.append(secret);
    // Stable, so secrets of equal length keep their insertion order.
    std::stable_sort(m_secrets.begin(), m_secrets.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

QByteArray Secrets::redacted(QByteArrayView raw) const
{
    QByteArray bytes = raw.toByteArray();
    for (const QString &secret : m_secrets) {
        maskBytes(bytes, secret.toUtf8());
        // A server may echo what it received in another encoding than it was sent.
        const bool latin1 =
            std::all_of(secret.begin(), secret.end(), [](QChar c) { return c.unicode() <= 0xFF; });
        // Only secrets whose characters all fit one byte have a Latin-1 spelling. For a pure ASCII
        // secret this second pass finds nothing left.
        if (latin1)
            maskBytes(bytes, secret.toLatin1());
    }
    return bytes;
}

QString Secrets::redacted(QString text) const
{
    for (const QString &secret : m_secrets)
        text.replace(secret, QString::fromLatin1(Mask), Qt::CaseInsensitive);
    return text;
}

QString shownServerText(QByteArrayView raw, const Secrets &secrets, qsizetype maxCharacters)
{
    // Cut after decoding, so a multi-byte UTF-8 character is never split.
    QString text = QString::fromUtf8(secrets.redacted(raw)).left(maxCharacters);
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    }
    // The second pass catches what the byte pass could not: letter case beyond ASCII, and a secret
    // with a blank that appears only once a control character became a blank.
    return secrets.redacted(text.trimmed());
}

} // namespace velmorant

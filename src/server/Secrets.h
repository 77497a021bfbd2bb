// The passwords the program holds for the log server, and the cleaning of every text that
// came from the server or from libcurl before a message shows it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace velmorant {

class Secrets
{
public:
    // An empty secret is ignored.
    void add(const QString &secret);
    bool isEmpty() const { return m_secrets.isEmpty(); }

    // Every occurrence of every secret, spelt in UTF-8 or in Latin-1 bytes and in any ASCII
    // letter case, replaced with "******".
    QByteArray redacted(QByteArrayView raw) const;
    // Every occurrence of every secret in a text, in any letter case, replaced with "******".
    QString redacted(QString text) const;

private:
    QStringList m_secrets; // longest first, so that no part of a longer one is left
};

// A reply line of the server or an error text of libcurl as a message may show it: the secrets
// removed from the raw bytes first, then decoded as UTF-8, cut to maxCharacters, every control
// character made a blank, trimmed, and the secrets removed from the text once more.
QString shownServerText(QByteArrayView raw, const Secrets &secrets, qsizetype maxCharacters = 300);

} // namespace velmorant

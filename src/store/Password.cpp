#include "store/Password.h"

#include <sodium.h>

namespace vantrel
{
namespace
{

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString AsciiLower(const QString& text)
{
    QString lower = text;
    for (QChar& c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return lower;
}

QString HashPassword(const QString& password)
{
    if (!sodiumReady())
        return {};
    const QByteArray secret = AsciiLower(password).toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, secret.constData(), quint64(secret.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(hash);
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool VerifyPassword(const QString& stored, const QString& entry)
{
    if (stored.isEmpty() || entry.isEmpty())
        return false;
    const QByteArray secret = AsciiLower(entry).toUtf8();
    if (!IsPasswordHash(stored))
        return AsciiLower(stored).toUtf8() == secret;
    if (!sodiumReady())
        return false;
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), secret.constData(), quint64(secret.size())) == 0;
}

} // namespace vantrel

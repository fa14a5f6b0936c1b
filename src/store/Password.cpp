#include "store/Password.h"

#include <QLibrary>
#include <QMutex>
#include <sodium.h>

namespace vantrel
{
namespace
{

// The hashing library is loaded at the first hash or check of a hash rather than with the
// program: most runs never ask for the password.
struct SodiumFunctions {
    decltype(&::sodium_init) init = nullptr;
    decltype(&::crypto_pwhash_str) hash = nullptr;
    decltype(&::crypto_pwhash_str_verify) verify = nullptr;
};

template <typename Function> bool resolve(QLibrary& library, const char* name, Function* function)
{
    *function = reinterpret_cast<Function>(library.resolve(name));
    return *function != nullptr;
}

bool loadSodium(QLibrary& library, SodiumFunctions* f)
{
    return library.load() && resolve(library, "sodium_init", &f->init) &&
           resolve(library, "crypto_pwhash_str", &f->hash) &&
           resolve(library, "crypto_pwhash_str_verify", &f->verify) && f->init() >= 0;
}

// The library's functions, ready; null when it cannot be loaded (a later call tries again).
const SodiumFunctions* sodium()
{
    static QMutex mutex;
    static SodiumFunctions functions;
    static bool ready = false;
    const QMutexLocker lock(&mutex);
    if (!ready) {
        // The name the program was linked against where the build knows it, else the usual ones.
        const QString names[] = {QStringLiteral(VANTREL_SODIUM_LIBRARY), QStringLiteral("libsodium"),
                                 QStringLiteral("sodium")};
        for (const QString& name : names) {
            if (name.isEmpty())
                continue;
            QLibrary library(name);
            if ((ready = loadSodium(library, &functions)))
                break;
        }
    }
    return ready ? &functions : nullptr;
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
    const SodiumFunctions* library = sodium();
    if (!library)
        return {};
    const QByteArray secret = AsciiLower(password).toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (library->hash(hash, secret.constData(), quint64(secret.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                      crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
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
    const SodiumFunctions* library = sodium();
    if (!library)
        return false;
    const QByteArray hash = stored.toLatin1();
    return library->verify(hash.constData(), secret.constData(), quint64(secret.size())) == 0;
}

} // namespace vantrel

// Secrets in the desktop's store. libsecret's declarations come first: its GLib headers use a
// name Qt defines as a keyword.
#ifdef VANTREL_HAVE_LIBSECRET
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")
#endif

#include "platform/SecretStore.h"

#include "platform/Service.h"

#include <QLibrary>
#include <QMutex>

namespace vantrel::platform
{
namespace
{

// The opening words of every failure message; unavailable() appends the library's own words, if
// any, in parentheses.
const QString Unavailable = QStringLiteral("桌面的密码保管服务（Secret Service，例如 GNOME 密钥环或 KWallet）"
                                           "无法使用");

QString unavailable(const QString& detail)
{
    return detail.isEmpty() ? Unavailable + QStringLiteral("。")
                            : Unavailable + QStringLiteral("（%1）。").arg(detail);
}

#ifdef VANTREL_HAVE_LIBSECRET

// The attribute that holds the key, and the schema every secret of the program is kept under.
constexpr char KeyAttribute[] = "key";
// Items are matched by the schema name plus its one string attribute. The entry with a null name
// ends the attribute list, and the trailing nulls fill the structure's remaining fields.
const SecretSchema Schema = {
    "org.vantrel.Vantrel.Secret",
    SECRET_SCHEMA_NONE,
    {{KeyAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr};

// Typed from libsecret's own declarations, so each call is checked against the real signature
// while the program links nothing from the library.
struct SecretFunctions {
    decltype(&::secret_password_store_sync) store = nullptr;
    decltype(&::secret_password_lookup_sync) lookup = nullptr;
    decltype(&::secret_password_clear_sync) clear = nullptr;
    decltype(&::secret_password_free) free = nullptr;
    decltype(&::g_error_free) freeError = nullptr;
};

template <typename Function> bool resolve(QLibrary& library, const char* name, Function* function)
{
    *function = reinterpret_cast<Function>(library.resolve(name));
    return *function != nullptr;
}

bool loadSecret(SecretFunctions* f)
{
    // A QLibrary with version 0 loads the .so.0 file of that name. The libraries stay loaded after
    // these objects are destroyed, so the resolved pointers stay valid.
    QLibrary secret(QStringLiteral("secret-1"), 0);
    QLibrary glib(QStringLiteral("glib-2.0"), 0);
    return secret.load() && glib.load() && resolve(secret, "secret_password_store_sync", &f->store) &&
           resolve(secret, "secret_password_lookup_sync", &f->lookup) &&
           resolve(secret, "secret_password_clear_sync", &f->clear) &&
           resolve(secret, "secret_password_free", &f->free) && resolve(glib, "g_error_free", &f->freeError);
}

// The library's functions, ready; null when it cannot be loaded (a later call tries again).
const SecretFunctions* library()
{
    static QMutex mutex;
    static SecretFunctions functions;
    static bool ready = false;
    // Every call takes the lock, so no thread reads the table while another fills it.
    const QMutexLocker lock(&mutex);
    if (!ready)
        ready = loadSecret(&functions);
    return ready ? &functions : nullptr;
}

// The library's words for a failure, and the failure freed.
QString takeMessage(const SecretFunctions* f, GError* error)
{
    // No GError means no failure, and the empty message tells callers so.
    if (!error)
        return {};
    const QString message = QString::fromUtf8(error->message);
    f->freeError(error);
    return message;
}

class DesktopSecretStore final : public SecretStore
{
public:
    bool store(const QString& key, const QString& label, const QString& secret, QString* error) override
    {
        const SecretFunctions* f = library();
        if (!f)
            return fail(error, QStringLiteral("没有找到 libsecret"));
        GError* failure = nullptr;
        // The attributes are a name, value list ended by nullptr. The UTF-8 copies live until the
        // end of the full expression, so their pointers hold for the call.
        const bool stored = f->store(&Schema, SECRET_COLLECTION_DEFAULT, label.toUtf8().constData(),
                                     secret.toUtf8().constData(), nullptr, &failure, KeyAttribute,
                                     key.toUtf8().constData(), nullptr);
        const QString message = takeMessage(f, failure);
        // A failed store without a GError still fails, with the general message.
        return stored || fail(error, message);
    }

    std::optional<QString> lookup(const QString& key, QString* error) override
    {
        const SecretFunctions* f = library();
        if (!f) {
            fail(error, QStringLiteral("没有找到 libsecret"));
            return std::nullopt;
        }
        GError* failure = nullptr;
        // The found secret is a fresh copy that must be released with secret_password_free.
        gchar* found = f->lookup(&Schema, nullptr, &failure, KeyAttribute, key.toUtf8().constData(), nullptr);
        const QString message = takeMessage(f, failure);
        // A missing secret without an error gives nullopt and leaves `error` untouched, so callers
        // can tell absence from failure.
        if (!found) {
            if (!message.isEmpty())
                fail(error, message);
            return std::nullopt;
        }
        const QString secret = QString::fromUtf8(found);
        f->free(found);
        return secret;
    }

    bool remove(const QString& key, QString* error) override
    {
        const SecretFunctions* f = library();
        if (!f)
            return fail(error, QStringLiteral("没有找到 libsecret"));
        GError* failure = nullptr;
        f->clear(&Schema, nullptr, &failure, KeyAttribute, key.toUtf8().constData(), nullptr);
        const QString message = takeMessage(f, failure);
        // Only the GError decides and the call's result is ignored, so removing a key that is not
        // stored counts as success.
        return message.isEmpty() || fail(error, message);
    }

private:
    static bool fail(QString* error, const QString& detail)
    {
        if (error)
            *error = unavailable(detail);
        return false;
    }
};

#else

// Where the build has no libsecret, no secret is kept.
class DesktopSecretStore final : public SecretStore
{
public:
    bool store(const QString&, const QString&, const QString&, QString* error) override
    {
        if (error)
            *error = unavailable({});
        return false;
    }
    // Without the library a lookup finds nothing and sets no error, and removing succeeds, so
    // callers see an empty store.
    std::optional<QString> lookup(const QString&, QString*) override { return std::nullopt; }
    bool remove(const QString&, QString*) override { return true; }
};

#endif

} // namespace

// Returns the object set in Replacement<SecretStore>::current when there is one, otherwise the
// desktop store.
SecretStore& SecretStore::instance()
{
    static DesktopSecretStore real;
    return Replacement<SecretStore>::current ? *Replacement<SecretStore>::current : real;
}

} // namespace vantrel::platform

/*
 * Keeps the welcome panel's settings in the lowest-id row of `otherss`: the text in `jieshao` and
 * the three link flags in set1 to set3. Text is stored with CRLF line breaks and shown with LF.
 * StoreWelcomeSettings rereads the row inside a transaction and refuses when it differs from what
 * the caller expected. It then updates that row, or inserts one when there is none. WriteHelpPage
 * copies the help page from the resources into a folder.
 */
#include "admin/WelcomeSettings.h"

#include "platform/Files.h"
#include "store/EmployeeRecords.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoreError.h"

#include <QFile>
#include <QSqlQuery>

namespace vantrel
{
namespace
{

// The first record's id (0 when there is none) and settings.
bool readFirstRow(QSqlDatabase db, qint64* id, WelcomeSettings* settings, QString* error)
{
    *settings = {};
    *id = 0;
    // The outputs are already reset, so a caller sees defaults and id 0 on this failure.
    if (!db.isOpen())
        return Fail(error, QStringLiteral("数据库未连接"));
    QSqlQuery query(db);
    QSqlError failure;
    if (!RunSql(query,
                QStringLiteral("SELECT id, jieshao, set1, set2, set3 FROM otherss ORDER BY id LIMIT 1"), {},
                &failure))
        return Fail(error, DescribeSqlError(failure));
    // A missing row counts as success, with default settings and id 0, so writeRow then inserts
    // one.
    if (!query.next())
        return true;
    *id = query.value(0).toLongLong();
    settings->text = ShownText(query.value(1).toString());
    for (int n = 1; n <= WelcomeSettings::LinkCount; ++n)
        settings->linkShown[std::size_t(n - 1)] = query.value(1 + n).toInt() != 0;
    return true;
}

bool writeRow(QSqlDatabase db, qint64 id, const WelcomeSettings& settings, QString* error)
{
    // An empty text is stored as NULL, as the panel's built-in text is asked for then.
    const QString text = StoredText(settings.text);
    // A null string-typed value stores SQL NULL. The placeholders run text, then the three flags,
    // with the id added last for the UPDATE only.
    QVariantList values{text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text)};
    for (const bool shown : settings.linkShown)
        values.append(shown ? 1 : 0);
    QSqlError failure;
    bool stored = false;
    // An id of 0 means readFirstRow found no row.
    if (id) {
        values.append(id);
        stored = RunSql(
            db, QStringLiteral("UPDATE otherss SET jieshao = ?, set1 = ?, set2 = ?, set3 = ? WHERE id = ?"),
            values, &failure);
    } else {
        stored =
            RunSql(db, QStringLiteral("INSERT INTO otherss (jieshao, set1, set2, set3) VALUES (?, ?, ?, ?)"),
                   values, &failure);
    }
    return stored ? true : Fail(error, StoreFaultText(ClassifySqlError(failure), failure.text()));
}

} // namespace

QString StoredText(const QString& typed)
{
    QString text = typed;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // CRLF is reduced to LF first so it does not become two breaks. For example, "a\rb\r\nc"
    // becomes "a\nb\nc" and then "a\r\nb\r\nc".
    return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

QString ShownText(const QString& stored)
{
    QString text = stored;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // For example, "a\r\nb\rc" becomes "a\nb\nc".
    return text.replace(u'\r', u'\n');
}

bool ReadWelcomeSettings(QSqlDatabase db, WelcomeSettings* settings, QString* error)
{
    qint64 id = 0;
    return readFirstRow(db, &id, settings, error);
}

bool StoreWelcomeSettings(QSqlDatabase db, const WelcomeSettings* expected, const WelcomeSettings& settings,
                          bool* conflict, QString* error)
{
    // Cleared first, so it is true only on a mismatch, not on any other failure.
    if (conflict)
        *conflict = false;
    return RunInTransaction(
        db,
        [&](QString* reason) {
            qint64 id = 0;
            WelcomeSettings stored;
            if (!readFirstRow(db, &id, &stored, reason))
                return false;
            // A null `expected` skips the check. `stored` holds shown text, so `expected` must
            // hold the text in its shown form too.
            if (expected && stored != *expected) {
                if (conflict)
                    *conflict = true;
                return Fail(reason, QStringLiteral("欢迎界面设置已在别处被修改"));
            }
            return writeRow(db, id, settings, reason);
        },
        error);
}

QString WriteHelpPage(const QString& folder, QString* error)
{
    QFile resource(HelpPageResource);
    // On failure `error` is set only if given, and the empty path signals the failure.
    if (!resource.open(QIODevice::ReadOnly)) {
        if (error)
            *error = resource.errorString();
        return {};
    }
    // Joined without a separator, so `folder` must end with one.
    const QString path = folder + HelpPageFileName;
    if (!platform::Files::instance().writeWhole(path, resource.readAll(), error))
        return {};
    return path;
}

} // namespace vantrel

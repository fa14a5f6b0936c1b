#include "admin/WelcomeSettings.h"

#include "platform/Files.h"
#include "store/RecordSet.h"

#include <QFile>

namespace vantrel
{
namespace
{

const QString SettingsTable = QStringLiteral("otherss");
const QString TextField = QStringLiteral("jieshao");

QString linkField(int n)
{
    return QStringLiteral("set%1").arg(n);
}

} // namespace

QString StoredText(const QString& typed)
{
    QString text = typed;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

QString ShownText(const QString& stored)
{
    QString text = stored;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(u'\r', u'\n');
}

WelcomeSettings ReadWelcomeSettings(RecordSet& records)
{
    WelcomeSettings settings;
    if (records.open(SettingsTable, SourceKind::Table)) {
        settings.text = ShownText(records.readText(TextField));
        for (int n = 1; n <= WelcomeSettings::LinkCount; ++n)
            settings.linkShown[n - 1] = records.readInteger(linkField(n)) != 0;
    }
    records.close();
    return settings;
}

bool StoreWelcomeSettings(RecordSet& records, const WelcomeSettings& settings, QString* error)
{
    if (!records.open(SettingsTable, SourceKind::Table))
        return FailAndClose(records, error);
    if (records.recordCount() == 0 && !records.addNew())
        return FailAndClose(records, error);
    if (!records.writeText(TextField, StoredText(settings.text)))
        return FailAndClose(records, error);
    for (int n = 1; n <= WelcomeSettings::LinkCount; ++n) {
        if (!records.writeNumber(linkField(n), settings.linkShown[n - 1] ? 1 : 0))
            return FailAndClose(records, error);
    }
    if (!records.update())
        return FailAndClose(records, error);
    return records.close() || FailAndClose(records, error);
}

QString WriteHelpPage(const QString& folder, QString* error)
{
    QFile resource(HelpPageResource);
    if (!resource.open(QIODevice::ReadOnly)) {
        if (error)
            *error = resource.errorString();
        return {};
    }
    const QString path = folder + HelpPageFileName;
    if (!platform::Files::instance().writeWhole(path, resource.readAll(), error))
        return {};
    return path;
}

} // namespace vantrel

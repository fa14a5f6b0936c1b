#include "platform/Files.h"

#include "platform/Service.h"

#include "app/ErrorText.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace vantrel::platform
{
namespace
{

class LocalFiles final : public Files
{
public:
    bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) override
    {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            if (error)
                *error = FileErrorText(file.error(), file.errorString());
            return false;
        }
        return true;
    }
    bool exists(const QString& path) override { return QFileInfo::exists(path); }
    bool makeFolder(const QString& path) override { return QDir().mkpath(path); }
};

} // namespace

Files& Files::instance()
{
    static LocalFiles real;
    return Replacement<Files>::current ? *Replacement<Files>::current : real;
}

} // namespace vantrel::platform

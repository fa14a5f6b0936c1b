// The book's pay period settings (设置 → 工资周期…), kept in its options.

#include "model/AttendanceBook.h"

namespace vantrel
{

bool AttendanceBook::reloadPaySettings(QString* error)
{
    PaySettings settings;
    const bool read = ReadPaySettings(m_db, &settings, error);
    if (settings != m_paySettings) {
        m_paySettings = settings;
        emit paySettingsChanged();
    }
    return read;
}

bool AttendanceBook::storePaySettings(const PaySettings& settings, QString* error)
{
    if (!allows(Action::Options, error))
        return false;
    if (!StorePaySettings(m_db, settings, error))
        return failedWrite(error);
    if (settings != m_paySettings) {
        m_paySettings = settings;
        emit paySettingsChanged();
    }
    return true;
}

} // namespace vantrel

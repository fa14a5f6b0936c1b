#include "roster/EmployeeList.h"

namespace vantrel {

QStringList RosterNames(const QString&) { return {}; }
QString LoadRoster(RecordSet&, QString*) { return {}; }
bool StoreRoster(RecordSet&, const QString&, QString*) { return false; }
QIcon HeartIcon() { return {}; }
void FillNameList(QListWidget*, RecordSet&) {}
void FillEmployeeList(MainWindow&) {}

} // namespace vantrel

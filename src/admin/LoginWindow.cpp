#include "admin/LoginWindow.h"

namespace vantrel {

void AttachLogin(MainWindow&) {}

} // namespace vantrel

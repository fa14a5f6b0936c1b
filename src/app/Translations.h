#pragma once

class QCoreApplication;
class QTranslator;

namespace vantrel
{

// Installs Qt's own Chinese texts (qtbase_zh_CN from Qt's translations folder), so standard
// buttons and dialogs speak Chinese whatever the system's language. Returns the installed
// translator, owned by the application; null when the translations are not installed, and the
// program then runs with Qt's English texts.
QTranslator* InstallQtTranslations(QCoreApplication& application);

} // namespace vantrel

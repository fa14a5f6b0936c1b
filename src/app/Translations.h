#pragma once

class QCoreApplication;

namespace vantrel
{

// Installs Qt's own Chinese texts (qtbase_zh_CN from Qt's translations folder), so standard
// buttons and dialogs speak Chinese whatever the system's language. False when they are not
// installed; the program then runs with Qt's English texts.
bool InstallQtTranslations(QCoreApplication& application);

} // namespace vantrel

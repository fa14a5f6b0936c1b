#pragma once

// 文件 → 导入打卡记录…: a punch file chosen, read whatever its form (a plain table after the user
// maps its columns, remembered per kind of file), previewed and stored; the days it marked are one
// step of the main window's undo history.

class QDialog;

namespace vantrel
{

class MainWindow;

void AttachPunchImport(MainWindow& window);

// Asks for a punch file and opens the next step: the column mapping of a plain table or the
// preview. Null when the user cancelled or the file cannot be read (the reason shown).
QDialog* StartPunchImport(MainWindow& window);

} // namespace vantrel

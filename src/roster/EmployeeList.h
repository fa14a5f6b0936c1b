#pragma once

namespace vantrel {

class MainWindow;

// Refills the main window's employee list from the stored roster.
void FillEmployeeList(MainWindow& window);

} // namespace vantrel

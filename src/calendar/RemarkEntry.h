#pragma once

namespace vantrel
{

class MainWindow;

// Arms the main window's remark timer; its tick runs EditDayRemark once.
void ArmRemarkTimer(MainWindow& window);

// Asks for the remark of the pressed day (the dialog "输入备注" starts with the stored remark) and
// stores it as typed. A day without a record gets one with status 0 before the dialog opens. An
// empty entry or a cancel leaves the stored remark as it was.
void EditDayRemark(MainWindow& window);

// Wires the remark timer.
void AttachRemarkEntry(MainWindow& window);

} // namespace vantrel

#pragma once

#include "punch/PunchColumnsText.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vantrel
{

// The step before the preview of a plain punch table: which column says who punched (考勤号, 工号
// or 姓名), and when (a date and a time column, or one date-time column), below which header line.
// It starts from the remembered or guessed mapping and shows what the mapping reads as it changes;
// 下一步 accepts it.
class PunchColumnsDialog : public QDialog
{
    Q_OBJECT
public:
    enum Field { Who, Name, Date, Time, DateTime, FieldCount };

    PunchColumnsDialog(const Table& table, const PunchMapping& start, QWidget* parent);

    PunchMapping mapping() const;
    // The punches the mapping chosen now reads.
    const PunchFile& punches() const { return m_punches; }

    // Item 0 leaves the field out, item n is the table's column n - 1.
    QComboBox* columnBox(Field field) const { return m_boxes[size_t(field)]; }
    QSpinBox* headerLineBox() const { return m_headerLine; }
    QLabel* summary() const { return m_summary; }
    QPushButton* nextButton() const { return m_next; }

private:
    void buildControls(const PunchMapping& start);
    // Labels the columns' items with the texts of the header line chosen now.
    void showHeaders();
    // Reads the table with the mapping chosen now and shows what it gives.
    void readAgain();

    Table m_table;
    PunchFile m_punches;
    std::array<QComboBox*, FieldCount> m_boxes{};
    QSpinBox* m_headerLine = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_next = nullptr;
};

} // namespace vantrel

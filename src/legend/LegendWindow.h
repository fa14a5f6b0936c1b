#pragma once

#include "app/ProductConstants.h"

#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel
{

class ColourPicker;
class MainWindow;

// Edits the captions and colours of the eight legend categories. Each row has a preview label
// (the working copy), a colour picker and an edit box; nothing is stored before the save.
class LegendWindow : public QWidget
{
    Q_OBJECT
public:
    explicit LegendWindow(MainWindow& mainWindow);

    QLabel* preview(int n) const { return m_previews.at(std::size_t(n - 1)); }
    ColourPicker* picker(int n) const { return m_pickers.at(std::size_t(n - 1)); }
    QLineEdit* editBox(int n) const { return m_editBoxes.at(std::size_t(n - 1)); }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    // Stores the rows and the pictures, reloads the main window's legend and closes. When a
    // write fails the user is told and the window stays open with the edits.
    bool SaveLegend();
    // Asks "是否确认退出设置?"; Yes closes without storing anything.
    void CancelLegend();

private:
    void buildRow(int n);
    void buildButtons();
    void fillFromMainLegend();
    bool WriteLegendRows(QString* error);
    bool CaptureLegendImages(QString* error);

    MainWindow& m_mainWindow;
    std::array<QLabel*, LegendCount> m_previews{};
    std::array<ColourPicker*, LegendCount> m_pickers{};
    std::array<QLineEdit*, LegendCount> m_editBoxes{};
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

// Shows the legend editor: brings the open one to the front, or opens a new one.
LegendWindow* OpenLegendEditor(MainWindow& window);

// Wires the presses on the main window's legend labels.
void AttachLegendEditor(MainWindow& window);

} // namespace vantrel

#pragma once

#include "app/ProductConstants.h"
#include "legend/LegendStore.h"

#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel
{

class AttendanceBook;
class ColourPicker;
class LeaveKindsWindow;
class MainWindow;
class Session;

// Edits the captions and colours of the eight legend categories. Each row has a preview label
// (the working copy), a colour picker and an edit box; nothing is stored before the save. The
// pickers, edit boxes and the save follow the role of `session`'s account: usable before the
// login (as the legend strip is), afterwards only by a role that may change the legend.
class LegendWindow : public QWidget
{
    Q_OBJECT
public:
    // The editor of the book's legend; the pictures go to `dataFolder`.
    LegendWindow(AttendanceBook& book, const Session& session, const QString& dataFolder, QWidget* parent);

    QLabel* preview(int n) const { return m_previews.at(std::size_t(n - 1)); }
    ColourPicker* picker(int n) const { return m_pickers.at(std::size_t(n - 1)); }
    QLineEdit* editBox(int n) const { return m_editBoxes.at(std::size_t(n - 1)); }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* kindsButton() const { return m_kindsButton; }
    // Opens the editor of the kinds of leave (or brings the open one to the front).
    LeaveKindsWindow* openLeaveKinds();

    // Stores the legend through the book (every window follows) and the pictures, and closes. When a
    // write fails the user is told and the window stays open with the edits.
    bool SaveLegend();
    // Asks "是否确认退出设置?"; Yes closes without storing anything.
    void CancelLegend();

private:
    void buildRow(int n);
    void buildButtons();
    void fillFromBook();
    LegendEntries editedLegend() const;
    bool WriteLegendRows(QString* error);
    bool CaptureLegendImages(QString* error);

    AttendanceBook& m_book;
    const Session& m_session;
    QString m_dataFolder;
    std::array<QLabel*, LegendCount> m_previews{};
    std::array<ColourPicker*, LegendCount> m_pickers{};
    std::array<QLineEdit*, LegendCount> m_editBoxes{};
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_kindsButton = nullptr;
};

// Shows the legend editor: brings the open one to the front, or opens a new one.
LegendWindow* OpenLegendEditor(AttendanceBook& book, const Session& session, const QString& dataFolder,
                               QWidget* parent);

// Wires the presses on the main window's legend labels.
void AttachLegendEditor(MainWindow& window);

} // namespace vantrel

#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace vantrel
{

class MainWindow;
struct WelcomeSettings;

// "欢迎界面设置": edits the welcome panel's text and which of its links are shown.
// Opened modally over the main window; each opening reads the stored settings again.
class WelcomeWindow : public QDialog
{
    Q_OBJECT
public:
    explicit WelcomeWindow(MainWindow& main);

    QPlainTextEdit* textEdit() const { return m_textEdit; }
    // Check box n (1..3) for link n of the panel.
    QCheckBox* linkCheck(int n) const { return m_linkChecks.at(n - 1); }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    void buildHeading();
    void buildLinkChecks();
    void buildButtons();
    void showSettings(const WelcomeSettings& settings);
    WelcomeSettings editedSettings() const;
    // Stores the edits and applies them to the panel; on failure says so and stays open.
    void save();
    // Asks before closing without storing.
    void cancel();

    MainWindow& m_main;
    QPlainTextEdit* m_textEdit = nullptr;
    QList<QCheckBox*> m_linkChecks;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace vantrel

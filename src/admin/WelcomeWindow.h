#pragma once

#include "admin/WelcomeSettings.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace vantrel
{

class AttendanceBook;
class Session;

// "欢迎界面设置": edits the welcome panel's text and which of its links are shown, stored through
// the book (the panel follows it). Opened modally over `parent`; each opening reads the stored
// settings again, and a save checks that nobody else changed them meanwhile. The text, the link
// switches and the save follow the role of `session`'s account (usable before the login).
class WelcomeWindow : public QDialog
{
    Q_OBJECT
public:
    WelcomeWindow(AttendanceBook& book, const Session& session, QWidget* parent);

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
    // Stores the edits; on failure says so and stays open. When the stored settings were changed
    // elsewhere since the window opened, the user chooses between theirs and the edits.
    void save();
    // Asks before closing without storing.
    void cancel();

    AttendanceBook& m_book;
    WelcomeSettings m_startedFrom; // the stored settings the edits began from
    QPlainTextEdit* m_textEdit = nullptr;
    QList<QCheckBox*> m_linkChecks;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace vantrel

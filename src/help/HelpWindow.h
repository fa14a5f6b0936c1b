#pragma once

// The program's help: one page carried in the program (:/help/help.html), shown in a window of its
// own, so it works where no browser is installed. Each window's F1 opens the page's section about it.

#include <QWidget>

class QTextBrowser;

namespace vantrel
{

// The page's sections, by their anchors.
namespace HelpSection
{
inline const QString FirstStart = QStringLiteral("first-start");
inline const QString Employees = QStringLiteral("employees");
inline const QString Recording = QStringLiteral("recording");
inline const QString TeamSheet = QStringLiteral("team-sheet");
inline const QString Holidays = QStringLiteral("holidays");
inline const QString PunchImport = QStringLiteral("punch-import");
inline const QString PunchRules = QStringLiteral("punch-rules");
inline const QString LeaveBalances = QStringLiteral("leave-balances");
inline const QString History = QStringLiteral("history");
inline const QString Statistics = QStringLiteral("statistics");
inline const QString Summary = QStringLiteral("summary");
inline const QString Printing = QStringLiteral("printing");
inline const QString Backup = QStringLiteral("backup");
inline const QString Server = QStringLiteral("server");
inline const QString Legend = QStringLiteral("legend");
inline const QString Welcome = QStringLiteral("welcome");
inline const QString Keys = QStringLiteral("keys");
} // namespace HelpSection

class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent);

    QTextBrowser* browser() const { return m_browser; }
    // The section last asked for.
    const QString& section() const { return m_section; }
    // Scrolls the page to the section's heading.
    void showSection(const QString& section);

private:
    QTextBrowser* m_browser;
    QString m_section;
};

// Opens the help at `section` over the program's top window (the one `from` belongs to; an open
// modal window instead, so that the help can be used beside it), or brings the open help there.
HelpWindow* OpenHelp(QWidget* from, const QString& section);

// F1 in `window` opens the help at `section`.
void AddHelpKey(QWidget* window, const QString& section);

} // namespace vantrel

#pragma once

#include <QSqlDatabase>
#include <QString>
#include <array>

namespace vantrel
{

// The welcome panel's stored settings: the first record of table `otherss`.
struct WelcomeSettings {
    static constexpr int LinkCount = 3;

    QString text;                               // `jieshao`, line breaks as typed ("\n")
    std::array<bool, LinkCount> linkShown = {}; // `set1`..`set3`: help, home page, more software

    bool operator==(const WelcomeSettings&) const = default;
};

// The pages the panel's second and third links open.
inline const QString HomePageAddress = QStringLiteral("https://vantrel.example/");
inline const QString MoreSoftwareAddress = QStringLiteral("https://vantrel.example/more");

// The help page the program carries and the file name it is written to in the data folder.
inline const QString HelpPageResource = QStringLiteral(":/help/help.html");
inline const QString HelpPageFileName = QStringLiteral("help.html");

// Reads the first record of `otherss`. A missing record reads as an empty text with every link
// hidden; so does a table that cannot be read, which returns false with the reason.
bool ReadWelcomeSettings(QSqlDatabase db, WelcomeSettings* settings, QString* error);

// Stores the settings in the first record of `otherss` (creating the record if there is none),
// provided the stored ones are still `expected` (when given): otherwise nothing is stored and
// `conflict` is set. False, with the reason, when they were not stored; what was stored before
// then stays.
bool StoreWelcomeSettings(QSqlDatabase db, const WelcomeSettings* expected, const WelcomeSettings& settings,
                          bool* conflict, QString* error);

// Writes the help page into `folder` (ending in "/"); its path on success, else empty with the reason.
QString WriteHelpPage(const QString& folder, QString* error);

// Line breaks are stored as CR LF, as in the built-in text; the panel and the edit box use "\n".
QString StoredText(const QString& typed);
QString ShownText(const QString& stored);

} // namespace vantrel

#pragma once

#include <QFrame>

class QLabel;
class QTimer;
class QToolButton;
class QUrl;

namespace vantrel
{

class ClickableLabel;
class MainWindow;

// The welcome panel `外形框1`: product name, the office's welcome text and three links,
// covering the calendar while no employee is chosen.
class WelcomePanel : public QFrame
{
    Q_OBJECT
public:
    explicit WelcomePanel(QWidget* parent);

    QToolButton* settingsButton() const { return m_settingsButton; }
    QLabel* welcomeText() const { return m_welcomeText; }
    // The hint of what to do next, below the welcome text; hidden until the login.
    QLabel* nextStep() const { return m_nextStep; }
    // Link n (1..3) and the picture shown beside it.
    ClickableLabel* link(int n) const { return m_links.at(n - 1); }
    QLabel* linkPicture(int n) const { return m_linkPictures.at(n - 1); }
    // The hidden link that carries the address a link opens.
    QLabel* addressCarrier() const { return m_addressCarrier; }
    QTimer* endTimer() const { return m_endTimer; }

    void setLinkShown(int n, bool shown);
    // Shows the text exactly as given (plain text; "\n" breaks lines).
    void setWelcomeText(const QString& text);
    // Puts the address on the hidden carrier link and hands it to the desktop's browser; the help
    // page no browser takes opens in the help window.
    void openAddress(const QUrl& address);

private:
    QToolButton* m_settingsButton;
    QLabel* m_welcomeText;
    QLabel* m_nextStep;
    QList<ClickableLabel*> m_links;
    QList<QLabel*> m_linkPictures;
    QLabel* m_addressCarrier;
    QTimer* m_endTimer;
};

// Reads the stored welcome settings through the book and applies them to the panel; an empty
// stored text shows the built-in one.
void LoadWelcomePanel(MainWindow& window);
// Wires the panel's settings button (opens the WelcomeWindow) and its three links, and makes the
// panel follow the settings the book stores and show the next step once the administrator has logged in.
void AttachWelcomePanel(MainWindow& window);

} // namespace vantrel

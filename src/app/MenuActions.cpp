#include "app/MenuActions.h"

#include "app/MainWindow.h"

#include <QAction>
#include <QEvent>
#include <QListWidget>
#include <QMenu>

namespace vantrel
{
namespace
{

// Follows the enabled state of a watched widget.
class EnabledFollower : public QObject
{
public:
    EnabledFollower(QWidget* watched, QAction* action) : QObject(action), m_watched(watched), m_action(action)
    {
        watched->installEventFilter(this);
        action->setEnabled(watched->isEnabled());
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == m_watched && event->type() == QEvent::EnabledChange)
            m_action->setEnabled(m_watched->isEnabled());
        return false;
    }

private:
    QWidget* m_watched;
    QAction* m_action;
};

} // namespace

QAction* AddMenuAction(MainWindow& window, const QString& menuName, const QString& objectName,
                       const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, &window);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    if (QMenu* menu = window.menu(menuName))
        menu->addAction(action);
    window.addAction(action);
    return action;
}

void EnableAfterLogin(MainWindow& window, QAction* action)
{
    new EnabledFollower(window.employeeList(), action);
}

} // namespace vantrel

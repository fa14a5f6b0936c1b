// The start-up reference: a minimal Qt program that shows one empty window and leaves the way
// the program does under VANTREL_EXIT_AFTER_SHOW=1.

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(638, 384);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

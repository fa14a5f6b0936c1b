// A second start-up reference: one window holding as many text controls as the main window, with
// Chinese captions where the main window has them, and a list of the benchmark roster's 200 names
// with an icon each. It shows what text and fonts cost a window before any of the program's own
// work; it leaves as the empty window does.

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace
{

constexpr int RosterSize = 200;   // the benchmark database's roster
constexpr int ChineseLabels = 20; // legend captions, weekday headings, welcome panel texts
constexpr int NumberLabels = 40;  // the day cells and their template
constexpr int OtherButtons = 3;   // buttons without a caption
constexpr int ColumnStep = 66;
constexpr int RowStep = 30;
const char16_t* const ButtonCaptions[] = {u"编辑名单", u"登陆(&L)", u"统计表", u"关闭(&E)"};

QRect cellRect(int i)
{
    return QRect(163 + ColumnStep * (i % 7), 62 + RowStep * (i / 7), 52, 16);
}

void addControls(QWidget* window)
{
    auto* list = new QListWidget(window);
    list->setGeometry(16, 20, 128, 269);
    list->setIconSize(QSize(24, 24));
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::red);
    const QIcon icon(pixmap);
    for (int i = 1; i <= RosterSize; ++i)
        new QListWidgetItem(icon, QStringLiteral("员工%1").arg(i, 3, 10, QLatin1Char('0')), list);
    for (int i = 0; i < ChineseLabels; ++i)
        (new QLabel(QStringLiteral("正常上班"), window))->setGeometry(cellRect(i));
    for (int i = 0; i < NumberLabels; ++i)
        (new QLabel(QString::number(i % 31 + 1), window))->setGeometry(cellRect(i % 38));
    int x = 15;
    for (const char16_t* caption : ButtonCaptions) {
        (new QPushButton(QString::fromUtf16(caption), window))->setGeometry(x, 302, 105, 27);
        x += 120;
    }
    for (int i = 0; i < OtherButtons; ++i)
        (new QPushButton(window))->setGeometry(15 + 30 * i, 340, 24, 24);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);
    QWidget window;
    window.resize(638, 384);
    addControls(&window);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

// A second start-up reference: one window holding as many text controls as the main window, with
// Chinese captions where the main window has them, the main window's menu bar with its menus and
// entries, and a list of the benchmark roster's 200 names with an icon each. It shows what text and fonts
// cost a window before any of the program's own work; it leaves as the empty window does.

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <initializer_list>

namespace
{

constexpr int RosterSize = 200;   // the benchmark database's roster
constexpr int ChineseLabels = 20; // legend captions, weekday headings, welcome panel texts
constexpr int NumberLabels = 40;  // the day cells and their template
constexpr int OtherButtons = 3;   // buttons without a caption
constexpr int ColumnStep = 66;
constexpr int RowStep = 30;
const char16_t* const ButtonCaptions[] = {u"编辑名单", u"登陆(&L)", u"统计表", u"关闭(&E)"};

struct MenuTexts {
    const char16_t* title;
    std::initializer_list<const char16_t*> entries; // nullptr: a separator
};
const MenuTexts Menus[] = {
    {u"文件", {u"立即备份…", u"从备份恢复…", nullptr, u"退出"}},
    {u"查看", {}},
    {u"设置", {}},
    {u"帮助", {u"使用帮助", u"关于"}},
};

// The menu bar above the controls, as the main window has it; the window grows by its height.
int addMenuBar(QWidget* window)
{
    auto* bar = new QMenuBar(window);
    for (const MenuTexts& texts : Menus) {
        QMenu* menu = bar->addMenu(QString::fromUtf16(texts.title));
        for (const char16_t* entry : texts.entries) {
            if (entry)
                menu->addAction(QString::fromUtf16(entry));
            else
                menu->addSeparator();
        }
    }
    const int height = bar->sizeHint().height();
    bar->setGeometry(0, 0, 638, height);
    return height;
}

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
    // The program's font: 12 pixels, naming the fonts that hold Chinese.
    QFont font = QApplication::font();
    font.setPixelSize(12);
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun"), font.family()});
    QApplication::setFont(font);
    QWidget window;
    const int menuHeight = addMenuBar(&window);
    window.resize(638, 384 + menuHeight);
    auto* content = new QWidget(&window);
    content->setGeometry(0, menuHeight, 638, 384);
    addControls(content);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

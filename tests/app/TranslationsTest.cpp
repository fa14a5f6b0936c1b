/*
 * Checks that, after InstallQtTranslations succeeds on the running application, standard dialog
 * buttons show Chinese text; initTestCase installs the translations once before every data row
 * runs.
 */
#include "app/Translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

using namespace vantrel;

class TranslationsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(InstallQtTranslations(*QCoreApplication::instance())); }

    void standardButtonsSpeakChinese_data()
    {
        QTest::addColumn<QDialogButtonBox::StandardButton>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("Cancel") << QDialogButtonBox::Cancel << "取消";
        // The expected text keeps the & mnemonic marker, so the exact comparison also checks the
        // shortcut letter.
        QTest::newRow("Yes") << QDialogButtonBox::Yes << "是(&Y)";
        QTest::newRow("Save") << QDialogButtonBox::Save << "保存";
    }
    void standardButtonsSpeakChinese()
    {
        QFETCH(QDialogButtonBox::StandardButton, button);
        QFETCH(QString, text);
        QDialogButtonBox box(button);
        QCOMPARE(box.button(button)->text(), text);
    }
};

QTEST_MAIN(TranslationsTest)
#include "TranslationsTest.moc"

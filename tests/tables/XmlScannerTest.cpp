// The XML scanner the large parts of a workbook are read with: what it hands out for the XML
// spreadsheet programs write (references, CDATA, line ends, prefixes, encodings), and the broken or
// unsafe documents it refuses.

#include "tables/XmlScanner.h"

#include <QStringEncoder>
#include <QTest>

using namespace vantrel;

namespace
{

// The tokens as text: <name v=value> for a start (with its v attribute when it has one), </name>,
// [text], and "!" where the scanner fails.
QString traceOf(const QByteArray& document)
{
    XmlScanner xml(document);
    QString trace;
    for (;;) {
        switch (xml.next()) {
        case XmlScanner::Token::StartElement: {
            const QByteArrayView v = xml.attribute("v");
            trace += u'<' + QString::fromUtf8(xml.name()) +
                     (v.isEmpty() ? QString() : QStringLiteral(" v=") + QString::fromUtf8(v)) + u'>';
            break;
        }
        case XmlScanner::Token::EndElement:
            trace += QStringLiteral("</") + QString::fromUtf8(xml.name()) + u'>';
            break;
        case XmlScanner::Token::Text:
            trace += u'[' + QString::fromUtf8(xml.text()) + u']';
            break;
        case XmlScanner::Token::Finished:
            return trace;
        case XmlScanner::Token::Failed:
            return trace + u'!';
        }
    }
}

// The text in UTF-16 with a byte-order mark.
QByteArray utf16(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray bytes = encoder(text);
    return bytes;
}

} // namespace

class XmlScannerTest : public QObject
{
    Q_OBJECT
private slots:
    void readsTheXmlOfWorkbooks_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("trace");
        QTest::newRow("declaration, comment, empty element")
            << QByteArray("<?xml version=\"1.0\"?>\n<!-- made --><a><b v='1'/></a>\n")
            << "<a><b v=1></b></a>";
        QTest::newRow("references") << QByteArray("<a v=\"&lt;&#x4E2D;&quot;\">&amp;&#20013;&gt;&apos;</a>")
                                    << "<a v=<中\">[&中>']</a>";
        QTest::newRow("line ends in texts and attributes")
            << QByteArray("<a v=\"x\r\ny\tz\">1\r\n2\r3&#13;</a>") << "<a v=x y z>[1\n2\n3\r]</a>";
        QTest::newRow("CDATA keeps markup as text")
            << QByteArray("<a><![CDATA[<b>&amp;]]></a>") << "<a>[<b>&amp;]</a>";
        QTest::newRow("prefixes") << QByteArray("<x:a xmlns:x=\"u\"><x:b x:v=\"2\">t</x:b></x:a>")
                                  << "<a><b v=2>[t]</b></a>";
        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF<a>工号</a>") << "<a>[工号]</a>";
        QTest::newRow("UTF-16") << utf16(QStringLiteral("<a v=\"部门\">甲</a>")) << "<a v=部门>[甲]</a>";

        QTest::newRow("tags closed out of order") << QByteArray("<a><b></a></b>") << "<a><b>!";
        QTest::newRow("a document breaking off") << QByteArray("<a><b>text") << "<a><b>[text]!";
        QTest::newRow("nothing") << QByteArray() << "!";
        QTest::newRow("two root elements") << QByteArray("<a/><b/>") << "<a></a>!";
        QTest::newRow("text after the root") << QByteArray("<a/>x") << "<a></a>!";
        QTest::newRow("an unknown entity") << QByteArray("<a>&nbsp;</a>") << "<a>!";
        QTest::newRow("a reference to no character") << QByteArray("<a>&#1;</a>") << "<a>!";
        QTest::newRow("a bare ampersand") << QByteArray("<a v=\"x & y\"/>") << "!";
        QTest::newRow("an attribute twice") << QByteArray("<a v=\"1\" v=\"2\"/>") << "!";
        QTest::newRow("an unquoted attribute") << QByteArray("<a v=1/>") << "!";
        QTest::newRow("attributes run together") << QByteArray("<a v='1'w='2'/>") << "!";
        QTest::newRow("a < in an attribute") << QByteArray("<a v='<'/>") << "!";
        QTest::newRow("a document type") << QByteArray("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>") << "!";
        QTest::newRow("bytes that are no UTF-8") << QByteArray("<a>\xFF\xFE</a>") << "!";
        QTest::newRow("a control character") << QByteArray("<a>\x01</a>") << "!";
        QTest::newRow("an unfinished comment") << QByteArray("<a><!-- x</a>") << "<a>!";
    }
    void readsTheXmlOfWorkbooks()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, trace);
        QCOMPARE(traceOf(document), trace);
    }

    // An element's text with its children's, and an element passed over, leave the scanner at
    // the element's end.
    void readsAndSkipsElements()
    {
        XmlScanner xml(QByteArrayView("<a><t>x<r>y</r>z</t><f><g/>1</f><v>2</v></a>"));
        QCOMPARE(xml.next(), XmlScanner::Token::StartElement);
        QCOMPARE(xml.next(), XmlScanner::Token::StartElement);
        QByteArray text = "<";
        QVERIFY(xml.readElementText(&text));
        QCOMPARE(text, QByteArray("<xyz"));
        QCOMPARE(xml.name(), QByteArrayView("t"));
        QCOMPARE(xml.next(), XmlScanner::Token::StartElement);
        QVERIFY(xml.skipElement());
        QCOMPARE(xml.name(), QByteArrayView("f"));
        QCOMPARE(xml.next(), XmlScanner::Token::StartElement);
        QCOMPARE(xml.name(), QByteArrayView("v"));
        XmlScanner broken(QByteArrayView("<a><t>x"));
        broken.next();
        broken.next();
        QVERIFY(!broken.readElementText(&text));
        QVERIFY(broken.failed());
    }
};

QTEST_GUILESS_MAIN(XmlScannerTest)
#include "XmlScannerTest.moc"

// The XML scanner the large parts of a workbook are read with: what it hands out for the XML
// spreadsheet programs write (references, CDATA, line ends, prefixes, encodings), and the broken or
// unsafe documents it refuses.

#include "tables/XmlScanner.h"
#include "tables/XmlText.h"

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
            // An absent attribute comes back as an empty view, so the trace prints no v= part for
            // it, the same as for an empty value.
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
        // Tokens handed out before the failure stay in the trace, so each case shows how far the
        // scanner read before refusing.
        case XmlScanner::Token::Failed:
            return trace + u'!';
        }
    }
}

// The text in UTF-16 with a byte-order mark.
QByteArray utf16(const QString& text)
{
    // Little-endian with a byte-order mark, so the scanner must recognise the encoding from the
    // mark.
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
        // The declaration, the comment and the trailing line end yield no tokens, and the empty
        // element gives a start and an end.
        QTest::newRow("declaration, comment, empty element")
            << QByteArray("<?xml version=\"1.0\"?>\n<!-- made --><a><b v='1'/></a>\n")
            << "<a><b v=1></b></a>";
        QTest::newRow("references") << QByteArray("<a v=\"&lt;&#x4E2D;&quot;\">&amp;&#20013;&gt;&apos;</a>")
                                    << "<a v=<中\">[&中>']</a>";
        // In the attribute, CR LF and the tab each become one space; in the text, CR LF and a lone
        // CR become LF, while the CR written as a reference stays CR.
        QTest::newRow("line ends in texts and attributes")
            << QByteArray("<a v=\"x\r\ny\tz\">1\r\n2\r3&#13;</a>") << "<a v=x y z>[1\n2\n3\r]</a>";
        QTest::newRow("CDATA keeps markup as text")
            << QByteArray("<a><![CDATA[<b>&amp;]]></a>") << "<a>[<b>&amp;]</a>";
        // Prefixes are dropped from element and attribute names, so x:v answers to attribute("v").
        QTest::newRow("prefixes") << QByteArray("<x:a xmlns:x=\"u\"><x:b x:v=\"2\">t</x:b></x:a>")
                                  << "<a><b v=2>[t]</b></a>";
        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF<a>工号</a>") << "<a>[工号]</a>";
        QTest::newRow("UTF-16") << utf16(QStringLiteral("<a v=\"部门\">甲</a>")) << "<a v=部门>[甲]</a>";

        QTest::newRow("tags closed out of order") << QByteArray("<a><b></a></b>") << "<a><b>!";
        QTest::newRow("a document breaking off") << QByteArray("<a><b>text") << "<a><b>[text]!";
        QTest::newRow("nothing") << QByteArray() << "!";
        // The first root is handed out in full before the second one fails.
        QTest::newRow("two root elements") << QByteArray("<a/><b/>") << "<a></a>!";
        QTest::newRow("text after the root") << QByteArray("<a/>x") << "<a></a>!";
        QTest::newRow("an unknown entity") << QByteArray("<a>&nbsp;</a>") << "<a>!";
        QTest::newRow("a reference to no character") << QByteArray("<a>&#1;</a>") << "<a>!";
        // The failure comes before the start token, so nothing of the element reaches the trace.
        QTest::newRow("a bare ampersand") << QByteArray("<a v=\"x & y\"/>") << "!";
        QTest::newRow("an attribute twice") << QByteArray("<a v=\"1\" v=\"2\"/>") << "!";
        QTest::newRow("an unquoted attribute") << QByteArray("<a v=1/>") << "!";
        QTest::newRow("attributes run together") << QByteArray("<a v='1'w='2'/>") << "!";
        QTest::newRow("a < in an attribute") << QByteArray("<a v='<'/>") << "!";
        // Any DOCTYPE is refused before the root, so the entity it declares is never expanded.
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

    // Characters at every place within and across the runs of plain ASCII read a word at a time.
    void checksCharactersAnywhereInARun_data()
    {
        QTest::addColumn<QByteArray>("character");
        QTest::addColumn<bool>("xml");
        QTest::newRow("tab") << QByteArray("\t") << true;
        QTest::newRow("control") << QByteArray("\x1F") << false;
        QTest::newRow("DEL") << QByteArray("\x7F") << true;
        QTest::newRow("U+0800") << QByteArray("\xE0\xA0\x80") << true;
        QTest::newRow("中") << QByteArray("\xE4\xB8\xAD") << true;
        QTest::newRow("U+FFFD") << QByteArray("\xEF\xBF\xBD") << true;
        QTest::newRow("U+FFFE") << QByteArray("\xEF\xBF\xBE") << false;
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
        QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
        QTest::newRow("three bytes cut short") << QByteArray("\xE4\xB8") << false;
        QTest::newRow("no continuation") << QByteArray("\xE4\x41\xAD") << false;
        QTest::newRow("two bytes") << QByteArray("\xC3\xA9") << true;
        QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << true;
        QTest::newRow("lone continuation") << QByteArray("\x80") << false;
    }
    void checksCharactersAnywhereInARun()
    {
        QFETCH(QByteArray, character);
        QFETCH(bool, xml);
        // With 0 to 17 bytes before and 0, 1, 7, 8 or 16 after, the character falls at every
        // offset in the first stretch and the run ends at, just past or short of multiples of
        // eight.
        for (int before = 0; before <= 17; ++before)
            for (const int after : {0, 1, 7, 8, 16}) {
                const QByteArray text = QByteArray(before, 'a') + character + QByteArray(after, 'b');
                // The range runs from the first byte to one past the last, and its verdict must
                // match the `xml` column at every placement.
                QVERIFY2(IsXmlText(text.constData(), text.constData() + text.size()) == xml,
                         qPrintable(QStringLiteral("%1 before, %2 after").arg(before).arg(after)));
            }
    }

    // An element's text with its children's, and an element passed over, leave the scanner at
    // the element's end.
    void readsAndSkipsElements()
    {
        XmlScanner xml(QByteArrayView("<a><t>x<r>y</r>z</t><f><g/>1</f><v>2</v></a>"));
        QCOMPARE(xml.next(), XmlScanner::Token::StartElement);
        QCOMPARE(xml.next(), XmlScanner::Token::StartElement);
        // The text is appended to what `text` already holds, which is why the result starts with
        // "<"; the child r's text y is included.
        QByteArray text = "<";
        QVERIFY(xml.readElementText(&text));
        QCOMPARE(text, QByteArray("<xyz"));
        // After reading, the scanner stands on t's end tag.
        QCOMPARE(xml.name(), QByteArrayView("t"));
        QCOMPARE(xml.next(), XmlScanner::Token::StartElement);
        // Passing over f takes its child g and its text 1 with it, and leaves the scanner on f's
        // end tag.
        QVERIFY(xml.skipElement());
        QCOMPARE(xml.name(), QByteArrayView("f"));
        QCOMPARE(xml.next(), XmlScanner::Token::StartElement);
        QCOMPARE(xml.name(), QByteArrayView("v"));
        XmlScanner broken(QByteArrayView("<a><t>x"));
        broken.next();
        broken.next();
        // The text breaks off before t closes, so the read fails and the scanner stays failed.
        QVERIFY(!broken.readElementText(&text));
        QVERIFY(broken.failed());
    }

    // The shortcut through an element's usual content takes exactly that shape and leaves the
    // scanner as reading it token by token would; any other shape is left to the tokens.
    void readsTheUsualContentAtOnce_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("text");
        // Taken only for c holding exactly is holding t, with no attributes or prefixes on those
        // two and no comment, CDATA or other content; any other shape comes back false with text
        // empty.
        QTest::newRow("a text in a chain") << QByteArray("<c><is><t>甲乙</t></is></c>") << true << "甲乙";
        QTest::newRow("references and line ends")
            << QByteArray("<c><is><t>&lt;1&#x4E2D;\r\n2</t></is></c>") << true << "<1中\n2";
        QTest::newRow("an empty text") << QByteArray("<c><is><t></t></is></c>") << true << "";
        QTest::newRow("a prefixed element") << QByteArray("<x:c><is><t>1</t></is></x:c>") << true << "1";
        QTest::newRow("an attribute on a child")
            << QByteArray("<c><is><t xml:space=\"preserve\"> 1</t></is></c>") << false << "";
        QTest::newRow("a prefixed child") << QByteArray("<c><x:is><x:t>1</x:t></x:is></c>") << false << "";
        QTest::newRow("runs") << QByteArray("<c><is><r><t>1</t></r></is></c>") << false << "";
        QTest::newRow("white space in an end tag") << QByteArray("<c><is><t>1</t ></is></c>") << false << "";
        QTest::newRow("more after the chain") << QByteArray("<c><is><t>1</t></is><f/></c>") << false << "";
        QTest::newRow("a comment") << QByteArray("<c><is><t>1<!-- x --></t></is></c>") << false << "";
        QTest::newRow("CDATA") << QByteArray("<c><is><t><![CDATA[1]]></t></is></c>") << false << "";
        QTest::newRow("an empty element") << QByteArray("<c/>") << false << "";
        QTest::newRow("an unknown entity") << QByteArray("<c><is><t>&nbsp;</t></is></c>") << false << "";
        QTest::newRow("a document breaking off") << QByteArray("<c><is><t>1</t></is>") << false << "";
    }
    void readsTheUsualContentAtOnce()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, taken);
        QFETCH(QString, text);
        XmlScanner xml(document);
        QCOMPARE(xml.next(), XmlScanner::Token::StartElement);
        QByteArrayView read;
        // Returns whether the shortcut was taken, placing the text in `read` only when it was.
        QCOMPARE(xml.readTextThrough({"is", "t"}, &read), taken);
        if (!taken) {
            // Where it was: the tokens read the document as they would have.
            XmlScanner fresh(document);
            fresh.next();
            for (XmlScanner::Token token = fresh.next(); token != XmlScanner::Token::Finished;
                 token = fresh.next()) {
                QCOMPARE(xml.next(), token);
                // Once both scanners fail nothing further is defined, so the comparison ends
                // there.
                if (token == XmlScanner::Token::Failed)
                    break;
                QCOMPARE(xml.name(), fresh.name());
            }
            return;
        }
        QCOMPARE(QString::fromUtf8(read), text);
        // A taken shortcut leaves the scanner on c's end tag, as reading the chain token by token
        // would.
        QCOMPARE(xml.name(), QByteArrayView("c"));
        QCOMPARE(xml.next(), XmlScanner::Token::Finished);
    }
};

QTEST_GUILESS_MAIN(XmlScannerTest)
#include "XmlScannerTest.moc"

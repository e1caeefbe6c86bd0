// Paths are UTF-8 on this system while file contents are Latin-1: a non-ASCII path chosen in a
// dialog must come back and be shown as the same name.

#include <QtTest>

#include "app/frame/latin_text.h"

using namespace ridgeline;

class TextConversionTest : public QObject {
    Q_OBJECT
private slots:
    void pathsRoundTripAsUtf8() {
        const QString name = QStringLiteral("/data/Nockenwelle-\u00e4\u00f6\u00fc/Kunde \u00c9t\u00e9/\u6c7d\u8f66.LBF");
        const std::string bytes = PathBytes(name);
        QCOMPARE(bytes, std::string(name.toUtf8().constData()));
        QCOMPARE(PathText(bytes), name);
        // A message naming that path shows the name, not its bytes as Latin-1.
        QCOMPARE(MessageText("Can not read\r" + bytes), QStringLiteral("Can not read\r") + name);
    }

    void messagesOfLatinTextStayLatin() {
        // Notes out of a lobe data file: single bytes that are no UTF-8.
        const std::string notes = "Cam \xB0 Nockenwelle \xE4\xF6";
        QCOMPARE(MessageText(notes), QStringLiteral("Cam \u00b0 Nockenwelle \u00e4\u00f6"));
    }

    void utf8Validity_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ascii") << QByteArray("plain") << true;
        QTest::newRow("two bytes") << QByteArray("\xC3\xA4") << true;
        QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << true;
        QTest::newRow("cut short") << QByteArray("a\xC3") << false;
        QTest::newRow("lone follower") << QByteArray("\x80") << false;
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << false;
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
        QTest::newRow("past unicode") << QByteArray("\xF4\x90\x80\x80") << false;
    }
    void utf8Validity() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(IsValidUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))), valid);
    }
};

QTEST_GUILESS_MAIN(TextConversionTest)
#include "text_conversion_test.moc"

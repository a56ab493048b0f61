#include "TestMain.h"
#include "tst_printpdf.h"

#include "CardDesign.h"
#include "CardPrinter.h"
#include "ImageScale.h"
#include "PrintJobBuilder.h"
#include "PrintLayout.h"
#include "PrintShopPdf.h"
#include "QrCode.h"
#include "QrContact.h"
#include "QrOrigin.h"
#include "Screen.h"
#include "TestTools.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Where a printed code goes: a sheet, a cut card, the print shop's page.
enum class Output { Sheet, CutCard, PrintShop };
Q_DECLARE_METATYPE(Output)

// QR codes: the symbol and its quiet zone, the contact data guessed from a card and
// written as a vCard, and the code printed to PDF and read back by a decoder from the page
// rendered like a printer would, Japanese text included.
class TestQrCode : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void decodesAsEncoded_data();
    void decodesAsEncoded();
    void refusesWhatNoSymbolHolds();
    void fitsTheWantedSize_data();
    void fitsTheWantedSize();
    void guessesTheFields_data();
    void guessesTheFields();
    void vCardEscapesAndSplits();
    void vCardHoldsTheCardsFields();
    void addressParts_data();
    void addressParts();
    void printedPdfDecodes_data();
    void printedPdfDecodes();
    void photoStaysSmoothed();
    void contactForAPerson();
    void sharedLineForAPerson_data();
    void sharedLineForAPerson();
    void recordWithoutNewerFieldsReads();
    void originRecordRefusesDamage_data();
    void originRecordRefusesDamage();

private:
    // What zbarimg reads from a picture file: the texts of the symbols it finds.
    static QByteArray decode(const QString& picturePath);
    static QByteArray japaneseCard();
    QTemporaryDir m_dir;
};

void TestQrCode::initTestCase() {
    VELMO_NEED_TOOL(testtools::zbar);
    // Natural sizes as on the usual screen, whatever the test machine says.
    screen::overrideDotsPerInch(96);
}

void TestQrCode::cleanupTestCase() {
    screen::overrideDotsPerInch(0);
}

QByteArray TestQrCode::decode(const QString& picturePath) {
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                           QStringLiteral("-Sqrcode.enable"), picturePath});
    if (!zbar.waitForFinished(60000))
        return {};
    QByteArray out = zbar.readAllStandardOutput();
    // zbarimg ends each symbol's text with a line break of its own.
    if (out.endsWith('\n'))
        out.chop(1);
    return out;
}

QByteArray TestQrCode::japaneseCard() {
    QrContact contact;
    contact.setField(QrContact::Name, QStringLiteral("山田 太郎"));
    contact.setField(QrContact::Company, QStringLiteral("株式会社ヴェルモ印刷"));
    contact.setField(QrContact::Phone, QStringLiteral("03-1234-5678"));
    contact.setField(QrContact::Mail, QStringLiteral("taro.yamada@example.co.jp"));
    contact.setField(QrContact::Address,
                     QStringLiteral("100-0001 東京都千代田区千代田1-1 ヴェルモビル3階"));
    return contact.vCard();
}

void TestQrCode::decodesAsEncoded_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("pixelsPerModule");
    QTest::newRow("url, 1 pixel a module") << QByteArray("https://example.com/") << 1;
    QTest::newRow("url, 3 pixels a module") << QByteArray("https://example.com/a?b=c") << 3;
    QTest::newRow("japanese vcard") << japaneseCard() << 2;
    // Short Japanese is what a reader takes for Shift_JIS unless told it is UTF-8.
    QTest::newRow("short japanese") << QStringLiteral("名刺").toUtf8() << 2;
    QTest::newRow("japanese name") << QStringLiteral("山田 太郎").toUtf8() << 1;
    QTest::newRow("long text") << QByteArray(1200, 'x') << 2;
}

void TestQrCode::decodesAsEncoded() {
    QFETCH(QByteArray, payload);
    QFETCH(int, pixelsPerModule);
    const std::optional<QrCode> code = QrCode::encode(payload);
    QVERIFY(code);
    const QImage picture = code->picture(pixelsPerModule);
    QCOMPARE(picture.width(), (code->modules() + 2 * QrCode::quietZone) * pixelsPerModule);
    QCOMPARE(picture.height(), picture.width());
    // The quiet zone is white all round: a module's width in from each edge, four modules.
    const int zone = QrCode::quietZone * pixelsPerModule;
    for (int i = 0; i < picture.width(); ++i) {
        for (int d = 0; d < zone; ++d) {
            QCOMPARE(picture.pixel(i, d), qRgb(255, 255, 255));
            QCOMPARE(picture.pixel(d, i), qRgb(255, 255, 255));
            QCOMPARE(picture.pixel(i, picture.height() - 1 - d), qRgb(255, 255, 255));
            QCOMPARE(picture.pixel(picture.width() - 1 - d, i), qRgb(255, 255, 255));
        }
    }
    // A finder pattern's dark corner sits right inside the quiet zone.
    QCOMPARE(picture.pixel(zone, zone), qRgb(0, 0, 0));

    // zbar needs room round a tiny picture; a larger copy is read as the printed one.
    const QString file = m_dir.filePath(QStringLiteral("code.png"));
    QVERIFY(picture.scaled(picture.size() * (8 / pixelsPerModule + 1)).save(file));
    QCOMPARE(decode(file), payload);
}

void TestQrCode::refusesWhatNoSymbolHolds() {
    QVERIFY(!QrCode::encode(QByteArray()));
    QVERIFY(!QrCode::encode(QByteArray(2332, 'x')));
    QVERIFY(QrCode::encode(QByteArray(2331, 'x')));
}

void TestQrCode::fitsTheWantedSize_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("targetMm");
    QTest::addColumn<double>("mmPerPixel");
    QTest::addColumn<bool>("warningFree");
    for (int side : {29, 41, 65})
        for (double target : {10.0, 15.0, 20.0})
            for (double dpi : {96.0, 144.0})
                QTest::addRow("%d modules, %g mm, %g dpi", side, target, dpi)
                    << side << target
                    << 25.4 / dpi
                    // At one pixel a module and scale 0.7 the symbol is still too large:
                    // only a smaller scale fits (65 modules at 96 dpi are 12 mm).
                    << !(side == 65 && dpi == 96 && target == 10);
    QTest::newRow("85 modules, 10 mm, 96 dpi") << 85 << 10.0 << 25.4 / 96 << false;
}

void TestQrCode::fitsTheWantedSize() {
    QFETCH(int, side);
    QFETCH(double, targetMm);
    QFETCH(double, mmPerPixel);
    QFETCH(bool, warningFree);
    const QrCode::Fit fit = QrCode::fit(side, targetMm, mmPerPixel);
    QCOMPARE(imagescale::hidesWarning(fit.scaleIndex), warningFree);
    QVERIFY(fit.pixelsPerModule >= 1);
    // The size the card will show: the picture's natural size times the scale.
    const double shown =
        side * fit.pixelsPerModule * mmPerPixel * imagescale::entryValue(fit.scaleIndex);
    QVERIFY(qAbs(shown - fit.sizeMm) < 1e-9);
    QVERIFY2(qAbs(shown - targetMm) <= (warningFree ? 0.05 : 0.15) * targetMm,
             qPrintable(QString::number(shown)));
}

namespace {

// The fields a guess should find, by QrContact::Field; the others empty.
QStringList fields(std::initializer_list<std::pair<QrContact::Field, QString>> found) {
    QStringList out(QrContact::fieldCount);
    for (const auto& [f, text] : found)
        out[f] = text;
    return out;
}

} // namespace

void TestQrCode::guessesTheFields_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<float>>("sizes");
    QTest::addColumn<QStringList>("expected"); // by QrContact::Field

    QTest::newRow("usual card")
        << QStringList{QStringLiteral("株式会社ヴェルモ印刷"),
                       QStringLiteral("営業部 部長"),
                       QStringLiteral("山田 太郎"),
                       QStringLiteral("〒100-0001 東京都千代田区千代田1-1"),
                       QStringLiteral("TEL 03-1234-5678"),
                       QStringLiteral("FAX 03-1234-5679"),
                       QStringLiteral("E-mail: taro@example.co.jp")}
        << QList<float>{11, 9, 18, 8, 8, 8, 8}
        << fields({{QrContact::Name, QStringLiteral("山田 太郎")},
                   {QrContact::Company, QStringLiteral("株式会社ヴェルモ印刷")},
                   {QrContact::Phone, QStringLiteral("03-1234-5678")},
                   {QrContact::Mail, QStringLiteral("taro@example.co.jp")},
                   {QrContact::Address, QStringLiteral("100-0001 東京都千代田区千代田1-1")},
                   {QrContact::Title, QStringLiteral("部長")},
                   {QrContact::Department, QStringLiteral("営業部")}});
    // Typed with a Japanese input method: full-width digits and signs; the fax line first,
    // and the only number to call a mobile's.
    QTest::newRow("full width, fax first")
        << QStringList{QStringLiteral("ＦＡＸ　０６－６１２３－４５６８"),
                       QStringLiteral("佐藤 花子"),
                       QStringLiteral("携帯　０９０－１２３４－５６７８"),
                       QStringLiteral("大阪府大阪市北区梅田2-2-2"),
                       QStringLiteral("ｈａｎａｋｏ＠ｅｘａｍｐｌｅ．ｊｐ"),
                       QStringLiteral("(株)さくら")}
        << QList<float>{8, 16, 8, 8, 8, 10}
        << fields({{QrContact::Name, QStringLiteral("佐藤 花子")},
                   {QrContact::Company, QStringLiteral("(株)さくら")},
                   {QrContact::Mobile, QStringLiteral("090-1234-5678")},
                   {QrContact::Mail, QStringLiteral("hanako@example.jp")},
                   {QrContact::Address, QStringLiteral("大阪府大阪市北区梅田2-2-2")}});
    QTest::newRow("empty card") << QStringList(13) << QList<float>(13, 9.f)
                                << QStringList(QrContact::fieldCount);
    // A new card's number marks are no name.
    QTest::newRow("new card") << QStringList{QStringLiteral("①"), QStringLiteral("②"),
                                             QStringLiteral("⑬")}
                              << QList<float>{9, 12, 9} << QStringList(QrContact::fieldCount);
    // A year is no phone number, and the name is the largest text, not the first.
    QTest::newRow("no phone, slogan first")
        << QStringList{QStringLiteral("since 1999"), QStringLiteral("デザイン事務所 ひかり"),
                       QStringLiteral("よろしくお願いします"), QStringLiteral("鈴木 一郎")}
        << QList<float>{8, 10, 8, 14}
        << fields({{QrContact::Name, QStringLiteral("鈴木 一郎")},
                   {QrContact::Company, QStringLiteral("デザイン事務所 ひかり")}});

    // Phones: the office's and the mobile's, by their marks or the mobile's prefix; a
    // number marked only as a fax is none of them.
    QTest::newRow("office and mobile on one line")
        << QStringList{QStringLiteral("TEL 03-1234-5678 携帯 090-1111-2222"),
                       QStringLiteral("FAX 03-1234-5679")}
        << QList<float>{8, 8}
        << fields({{QrContact::Phone, QStringLiteral("03-1234-5678")},
                   {QrContact::Mobile, QStringLiteral("090-1111-2222")}});
    QTest::newRow("fax before the office on one line")
        << QStringList{QStringLiteral("F. 06-1111-2222  T. 06-1111-2223")} << QList<float>{8}
        << fields({{QrContact::Phone, QStringLiteral("06-1111-2223")}});
    QTest::newRow("one number for phone and fax")
        << QStringList{QStringLiteral("TEL/FAX 0565-12-3456")} << QList<float>{8}
        << fields({{QrContact::Phone, QStringLiteral("0565-12-3456")}});
    QTest::newRow("mobile marked in English")
        << QStringList{QStringLiteral("Mobile +81-80-1234-5678"),
                       QStringLiteral("Tel. 03-1234-5678")}
        << QList<float>{8, 8}
        << fields({{QrContact::Phone, QStringLiteral("03-1234-5678")},
                   {QrContact::Mobile, QStringLiteral("+81-80-1234-5678")}});
    QTest::newRow("mobile as M.") << QStringList{QStringLiteral("M. 080-2222-3333"),
                                                 QStringLiteral("T. 045-111-2222")}
                                  << QList<float>{8, 8}
                                  << fields({{QrContact::Phone, QStringLiteral("045-111-2222")},
                                             {QrContact::Mobile, QStringLiteral("080-2222-3333")}});
    // A mobile number alone on its line starts as a postal code does: it is no address.
    QTest::newRow("mobile by its prefix")
        << QStringList{QStringLiteral("070-1234-5678"), QStringLiteral("0120-123-456")}
        << QList<float>{8, 8}
        << fields({{QrContact::Phone, QStringLiteral("0120-123-456")},
                   {QrContact::Mobile, QStringLiteral("070-1234-5678")}});
    QTest::newRow("only a fax") << QStringList{QStringLiteral("ＦＡＸ：０９０－１２３４－５６７８")}
                                << QList<float>{8} << fields({});

    // Web addresses, which a mail address is not.
    QTest::newRow("url with its scheme")
        << QStringList{QStringLiteral("taro.yamada@velmo.co.jp"),
                       QStringLiteral("https://velmo.example.jp/recruit")}
        << QList<float>{8, 8}
        << fields({{QrContact::Mail, QStringLiteral("taro.yamada@velmo.co.jp")},
                   {QrContact::Url, QStringLiteral("https://velmo.example.jp/recruit")}});
    QTest::newRow("url from www") << QStringList{QStringLiteral(
                                         "ＵＲＬ：ｗｗｗ．ｖｅｌｍｏ．ｃｏ．ｊｐ")}
                                  << QList<float>{8}
                                  << fields({{QrContact::Url, QStringLiteral("www.velmo.co.jp")}});
    QTest::newRow("url as a host name")
        << QStringList{QStringLiteral("HP velmo.co.jp/about"), QStringLiteral("info@velmo.jp")}
        << QList<float>{8, 8}
        << fields({{QrContact::Mail, QStringLiteral("info@velmo.jp")},
                   {QrContact::Url, QStringLiteral("velmo.co.jp/about")}});
    QTest::newRow("a mail address is no url")
        << QStringList{QStringLiteral("E-mail: taro.yamada@example.co.jp"),
                       QStringLiteral("J.Smith")}
        << QList<float>{8, 12}
        << fields({{QrContact::Mail, QStringLiteral("taro.yamada@example.co.jp")},
                   {QrContact::Name, QStringLiteral("J.Smith")}});

    // Titles and departments, a line of them alone.
    QTest::newRow("title alone") << QStringList{QStringLiteral("代表取締役社長"),
                                                QStringLiteral("高橋 健")}
                                 << QList<float>{9, 14}
                                 << fields({{QrContact::Name, QStringLiteral("高橋 健")},
                                            {QrContact::Title, QStringLiteral("代表取締役社長")}});
    QTest::newRow("department alone")
        << QStringList{QStringLiteral("開発グループ"), QStringLiteral("伊藤 誠")}
        << QList<float>{9, 14}
        << fields({{QrContact::Name, QStringLiteral("伊藤 誠")},
                   {QrContact::Department, QStringLiteral("開発グループ")}});
    QTest::newRow("two departments and a title")
        << QStringList{QStringLiteral("東京支店　営業課　課長"), QStringLiteral("中村 優")}
        << QList<float>{9, 14}
        << fields({{QrContact::Name, QStringLiteral("中村 優")},
                   {QrContact::Title, QStringLiteral("課長")},
                   {QrContact::Department, QStringLiteral("東京支店 営業課")}});
    QTest::newRow("a department's ending before a title word")
        << QStringList{QStringLiteral("エンジニアリング部 マネージャー")} << QList<float>{9}
        << fields({{QrContact::Title, QStringLiteral("マネージャー")},
                   {QrContact::Department, QStringLiteral("エンジニアリング部")}});
    QTest::newRow("title in English")
        << QStringList{QStringLiteral("Sales Manager"), QStringLiteral("Marketing Department"),
                       QStringLiteral("Hanako Kato")}
        << QList<float>{9, 9, 14}
        << fields({{QrContact::Name, QStringLiteral("Hanako Kato")},
                   {QrContact::Title, QStringLiteral("Sales Manager")},
                   {QrContact::Department, QStringLiteral("Marketing Department")}});
    // A surname that ends as a department does is still the name.
    QTest::newRow("surname like a department")
        << QStringList{QStringLiteral("阿部 太郎"), QStringLiteral("長谷部 誠")}
        << QList<float>{14, 9} << fields({{QrContact::Name, QStringLiteral("阿部 太郎")}});

    // Postal codes as typed: the address keeps them, without the mark.
    QTest::newRow("postal code full width")
        << QStringList{QStringLiteral("〒１００－０００１　東京都千代田区千代田１－１")}
        << QList<float>{8}
        << fields({{QrContact::Address,
                    QStringLiteral("１００－０００１　東京都千代田区千代田１－１")}});
}

void TestQrCode::guessesTheFields() {
    QFETCH(QStringList, texts);
    QFETCH(QList<float>, sizes);
    QFETCH(QStringList, expected);
    const QrContact contact = QrContact::guess(texts, sizes);
    for (int f = 0; f < QrContact::fieldCount; ++f) {
        QVERIFY2(contact.field(QrContact::Field(f)) == expected[f],
                 qPrintable(QStringLiteral("field %1: \"%2\", expected \"%3\"")
                                .arg(f)
                                .arg(contact.field(QrContact::Field(f)), expected[f])));
        // A field found has its item; and the item's text gives the field again, as a
        // person's line of a list does.
        const int source = contact.source(QrContact::Field(f));
        QCOMPARE(source >= 0, !expected[f].isEmpty());
        if (source >= 0)
            QCOMPARE(QrContact::extract(QrContact::Field(f), texts[source]), expected[f]);
    }
}

void TestQrCode::vCardEscapesAndSplits() {
    QrContact contact;
    contact.setField(QrContact::Name, QStringLiteral("山田　太郎"));
    contact.setField(QrContact::Company, QStringLiteral("A; B, C\\D"));
    const QByteArray card = contact.vCard();
    QVERIFY(card.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\n"));
    QVERIFY(card.endsWith("END:VCARD\r\n"));
    QVERIFY(card.contains(QStringLiteral("N:山田;太郎;;;\r\n").toUtf8()));
    QVERIFY(card.contains(QStringLiteral("FN:山田　太郎\r\n").toUtf8()));
    QVERIFY(card.contains("ORG:A\\; B\\, C\\\\D\r\n"));
    // Empty fields leave no line.
    QVERIFY(!card.contains("TEL"));
    QVERIFY(!card.contains("EMAIL"));
    QVERIFY(!card.contains("ADR"));
}

void TestQrCode::vCardHoldsTheCardsFields() {
    QrContact contact;
    contact.setField(QrContact::Name, QStringLiteral("山田 太郎"));
    contact.setField(QrContact::Company, QStringLiteral("株式会社ヴェルモ印刷"));
    contact.setField(QrContact::Department, QStringLiteral("営業部; 第一課"));
    contact.setField(QrContact::Title, QStringLiteral("部長"));
    contact.setField(QrContact::Phone, QStringLiteral("03-1234-5678"));
    contact.setField(QrContact::Mobile, QStringLiteral("０９０－１１１１－２２２２"));
    contact.setField(QrContact::Url, QStringLiteral("www.velmo.co.jp/名刺;a,b"));
    const QString card = QString::fromUtf8(contact.vCard());
    QVERIFY2(card.contains(QStringLiteral("\r\nORG:株式会社ヴェルモ印刷;営業部\\; 第一課\r\n")),
             qPrintable(card));
    QVERIFY(card.contains(QStringLiteral("\r\nTITLE:部長\r\n")));
    QVERIFY(card.contains(QStringLiteral("\r\nTEL;TYPE=WORK,VOICE:03-1234-5678\r\n")));
    QVERIFY(card.contains(QStringLiteral("\r\nTEL;TYPE=CELL,VOICE:090-1111-2222\r\n")));
    // The URL as a browser sends it; the signs vCard escapes are percent-encoded instead.
    QVERIFY2(card.contains(
                 QStringLiteral("\r\nURL:http://www.velmo.co.jp/%E5%90%8D%E5%88%BA%3Ba%2Cb\r\n")),
             qPrintable(card));

    // A department without a company is still the organisation's second part.
    QrContact department;
    department.setField(QrContact::Department, QStringLiteral("総務課"));
    QVERIFY(department.vCard().contains(QStringLiteral("\r\nORG:;総務課\r\n").toUtf8()));
}

void TestQrCode::addressParts_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("adr"); // street;locality;region;postal;country
    QTest::newRow("code first") << QStringLiteral("100-0001 東京都千代田区千代田1-1")
                                << QStringLiteral("千代田区千代田1-1;;東京都;100-0001;");
    QTest::newRow("mark, full width")
        << QStringLiteral("〒１００－０００１　東京都千代田区千代田１－１ ヴェルモビル")
        << QStringLiteral("千代田区千代田１－１ ヴェルモビル;;東京都;100-0001;");
    QTest::newRow("mark, no hyphen") << QStringLiteral("〒5300001 大阪府大阪市北区梅田2-2-2")
                                     << QStringLiteral("大阪市北区梅田2-2-2;;大阪府;530-0001;");
    QTest::newRow("no mark, no hyphen") << QStringLiteral("9000001沖縄県那覇市港町1-1")
                                        << QStringLiteral("那覇市港町1-1;;沖縄県;900-0001;");
    QTest::newRow("mark at the end")
        << QStringLiteral("北海道札幌市中央区北1条西2丁目 〒060-0001")
        << QStringLiteral("札幌市中央区北1条西2丁目;;北海道;060-0001;");
    QTest::newRow("three-character prefecture")
        << QStringLiteral("神奈川県横浜市西区みなとみらい2-2-1")
        << QStringLiteral("横浜市西区みなとみらい2-2-1;;神奈川県;;");
    // A house number of the street is no postal code.
    QTest::newRow("no code, no prefecture")
        << QStringLiteral("京都市中京区 123-4 5F") << QStringLiteral("京都市中京区 123-4 5F;;;;");
    QTest::newRow("long number first")
        << QStringLiteral("1234-5678 番地") << QStringLiteral("1234-5678 番地;;;;");
    QTest::newRow("escaped") << QStringLiteral("〒100-0001 Suite 5; 1-2, Chiyoda")
                             << QStringLiteral("Suite 5\\; 1-2\\, Chiyoda;;;100-0001;");
}

void TestQrCode::addressParts() {
    QFETCH(QString, address);
    QFETCH(QString, adr);
    QrContact contact;
    contact.setField(QrContact::Address, address);
    const QString card = QString::fromUtf8(contact.vCard());
    QVERIFY2(card.contains(QStringLiteral("\r\nADR;TYPE=WORK:;;") + adr + QStringLiteral("\r\n")),
             qPrintable(card));
}

void TestQrCode::printedPdfDecodes_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<double>("sizeMm");
    QTest::addColumn<Output>("output");
    const QByteArray url("https://example.com/velmo");
    QTest::newRow("url 10 mm, sheet") << url << 10.0 << Output::Sheet;
    QTest::newRow("url 20 mm, cut card") << url << 20.0 << Output::CutCard;
    QTest::newRow("url 10 mm, print shop") << url << 10.0 << Output::PrintShop;
    QTest::newRow("japanese vcard 15 mm") << japaneseCard() << 15.0 << Output::Sheet;
    QTest::newRow("japanese vcard 20 mm") << japaneseCard() << 20.0 << Output::CutCard;
}

void TestQrCode::printedPdfDecodes() {
    VELMO_NEED_TOOL(testtools::poppler);
    QFETCH(QByteArray, payload);
    QFETCH(double, sizeMm);
    QFETCH(Output, output);
    const std::optional<QrCode> code = QrCode::encode(payload);
    QVERIFY(code);
    const QrCode::Fit fit = QrCode::fit(code->sideModules(), sizeMm, screen::mmPerPixel());
    const QImage picture = code->picture(fit.pixelsPerModule);
    const QString picturePath = m_dir.filePath(QStringLiteral("velmOPic"));
    QVERIFY(picture.save(picturePath, "BMP"));

    CardDesign design;
    design.setOnePointScaleIndex(fit.scaleIndex);
    design.setOnePointPath(picturePath);
    design.setOnePointShown(1);
    design.setOnePointPicture(picturePath, QImage(picturePath));
    design.setOnePointPosition(60, 20);
    QVERIFY(qAbs(design.onePointSizeMm().width() - fit.sizeMm) < 0.01);

    PrintChoices choices;
    choices.paperKind = output == Output::CutCard ? 1 : 0;
    const QString pdf = m_dir.filePath(QStringLiteral("qr.pdf"));
    const PrintJob job = printjob::fromDesign(design, choices);
    if (output == Output::PrintShop)
        QVERIFY(PrintShopPdf::write(pdf, job, {}));
    else
        QVERIFY(CardPrinter::writePdf(pdf, job));

    // The page as a 300 dpi printer sees it; a sheet holds ten codes, one is enough.
    const QImage page = PdfProbe(pdf).render(1, 300);
    QVERIFY(!page.isNull());
    const QString rendered = m_dir.filePath(QStringLiteral("page.png"));
    const double pixelsPerMm = 300 / 25.4;
    const QPointF card = output == Output::PrintShop
                             ? PrintShopPdf::geometry(job, {}).trimMm.topLeft()
                             : PrintLayout(job, PrintLayout::Output::Pdf).cards().front().topLeft();
    const QRect firstCard = QRectF((card.x() + 50) * pixelsPerMm, (card.y() + 10) * pixelsPerMm,
                                   (sizeMm + 20) * pixelsPerMm, (sizeMm + 20) * pixelsPerMm)
                                .toRect();
    QVERIFY(page.copy(firstCard).save(rendered));
    QCOMPARE(decode(rendered), payload);

    // Kept sharp: losslessly, with at least a pixel a device pixel of the PDF writer.
    const QStringList images =
        PdfProbe::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
            .split(u'\n', Qt::SkipEmptyParts);
    // Two heading lines, then a line for each card the picture is drawn on.
    QVERIFY(images.size() >= 3);
    const QStringList columns = images[2].simplified().split(u' ');
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
    QCOMPARE(columns[8], QStringLiteral("image"));
    QCOMPARE(columns[9], QStringLiteral("no"));
    QVERIFY2(columns[12].toInt() >= 1200, qPrintable(images[2]));
}

void TestQrCode::photoStaysSmoothed() {
    VELMO_NEED_TOOL(testtools::poppler);
    // A picture with a single grey pixel is no black-and-white drawing: it goes into the
    // PDF as it is, at its own resolution.
    QImage picture = QrCode::encode("photo")->picture(2);
    picture.setPixel(0, 0, qRgb(128, 128, 128));
    CardDesign design;
    design.setOnePointPath(QStringLiteral("/nonexistent/velmOPic"));
    design.setOnePointShown(1);
    design.setOnePointPicture(QStringLiteral("/nonexistent/velmOPic"), picture);
    const QString pdf = m_dir.filePath(QStringLiteral("photo.pdf"));
    QVERIFY(CardPrinter::writePdf(pdf, printjob::fromDesign(design, {})));
    const QStringList images =
        PdfProbe::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
            .split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(images.size() >= 3);
    const QStringList columns = images[2].simplified().split(u' ');
    QCOMPARE(columns[3].toInt(), picture.width());
    QVERIFY2(columns[12].toInt() < 120, qPrintable(images[2]));
}

void TestQrCode::contactForAPerson() {
    QrOrigin origin;
    origin.kind = QrOrigin::Kind::Contact;
    origin.fields[QrContact::Name] = {true, 1, QStringLiteral("山田 太郎")};
    // Corrected in the dialog from item 2's "TEL 03-1234-5678".
    origin.fields[QrContact::Phone] = {true, 2, QStringLiteral("090-8765-4321")};
    origin.fields[QrContact::Mail] = {true, 3, QStringLiteral("taro@example.co.jp")};
    origin.fields[QrContact::Company] = {true, -1, QStringLiteral("株式会社ヴェルモ印刷")};
    origin.fields[QrContact::Address] = {false, 4, QStringLiteral("東京都千代田区")};
    QVERIFY(origin.dependsOnLines());

    std::array<std::optional<QString>, QrOrigin::itemCount> lines;
    lines[1] = QStringLiteral("鈴木 花子");
    lines[2] = QStringLiteral("TEL 06-9876-5432");
    lines[3] = QString(); // the person has no mail
    lines[4] = QStringLiteral("大阪府大阪市");
    const QString card = QString::fromUtf8(origin.contactFor(lines));
    QVERIFY2(card.contains(QStringLiteral("FN:鈴木 花子")), qPrintable(card));
    QVERIFY(card.contains(QStringLiteral("TEL;TYPE=WORK,VOICE:06-9876-5432")));
    QVERIFY(!card.contains(QStringLiteral("EMAIL")));
    // A typed field is the same for everybody; an unticked one stays out.
    QVERIFY(card.contains(QStringLiteral("ORG:株式会社ヴェルモ印刷")));
    QVERIFY(!card.contains(QStringLiteral("ADR")));

    // A person whose phone line holds a mobile number only: it is still the number to call.
    lines[2] = QStringLiteral("TEL 090-2222-3333");
    QVERIFY(QString::fromUtf8(origin.contactFor(lines))
                .contains(QStringLiteral("TEL;TYPE=WORK,VOICE:090-2222-3333")));
    lines[2] = QStringLiteral("FAX 06-9876-5433");
    QVERIFY(!origin.contactFor(lines).contains("TEL"));

    // Lines the list does not name keep the code as made, the correction included.
    const QString asMade = QString::fromUtf8(origin.contactFor());
    QVERIFY(asMade.contains(QStringLiteral("FN:山田 太郎")));
    QVERIFY(asMade.contains(QStringLiteral("TEL;TYPE=WORK,VOICE:090-8765-4321")));
    QVERIFY(asMade.contains(QStringLiteral("EMAIL;TYPE=INTERNET:taro@example.co.jp")));

    // The record's form reads back as it was; a URL depends on no line.
    QCOMPARE(QrOrigin::fromJson(origin.toJson()), origin);
    QrOrigin url;
    url.url = QStringLiteral("https://example.com/");
    QCOMPARE(QrOrigin::fromJson(url.toJson()), url);
    QVERIFY(!url.dependsOnLines());
    QVERIFY(url.contactFor(lines).isEmpty());
}

void TestQrCode::sharedLineForAPerson_data() {
    // The phone and the mobile from item 2, the title and the department from item 5, as
    // the guess found them on "TEL 03-… 携帯 090-…" and "営業部 部長".
    QTest::addColumn<QString>("phones");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("both on both lines")
        << QStringLiteral("TEL 06-9876-5432 携帯 080-5555-6666") << QStringLiteral("企画室 室長")
        << QStringList{"TEL;TYPE=WORK,VOICE:06-9876-5432", "TEL;TYPE=CELL,VOICE:080-5555-6666",
                       "TITLE:室長", "ORG:株式会社ヴェルモ印刷;企画室\r\n"}
        << QStringList{};
    QTest::newRow("office and title only")
        << QStringLiteral("TEL 06-9876-5432") << QStringLiteral("課長")
        << QStringList{"TEL;TYPE=WORK,VOICE:06-9876-5432", "TITLE:課長",
                       "ORG:株式会社ヴェルモ印刷\r\n"}
        << QStringList{"CELL", ";課長"};
    QTest::newRow("mobile and department only")
        << QStringLiteral("090-7777-8888") << QStringLiteral("総務部")
        << QStringList{"TEL;TYPE=CELL,VOICE:090-7777-8888", "ORG:株式会社ヴェルモ印刷;総務部\r\n"}
        << QStringList{"TYPE=WORK", "TITLE"};
    QTest::newRow("a line of neither kind is taken whole")
        << QStringLiteral("内線なし") << QStringLiteral("よろしく")
        << QStringList{"TEL;TYPE=WORK,VOICE:内線なし", "TEL;TYPE=CELL,VOICE:内線なし",
                       "TITLE:よろしく", "ORG:株式会社ヴェルモ印刷;よろしく\r\n"}
        << QStringList{};
}

void TestQrCode::sharedLineForAPerson() {
    QFETCH(QString, phones);
    QFETCH(QString, role);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QrContact guessed =
        QrContact::guess({QStringLiteral("株式会社ヴェルモ印刷"), QStringLiteral("山田 太郎"),
                          QStringLiteral("TEL 03-1234-5678 携帯 090-1111-2222"), QString(),
                          QString(), QStringLiteral("営業部 部長")},
                         {10, 16, 8, 8, 8, 9});
    QrOrigin origin;
    origin.kind = QrOrigin::Kind::Contact;
    for (int f = 0; f < QrContact::fieldCount; ++f) {
        const auto field = QrContact::Field(f);
        origin.fields[f] = {!guessed.field(field).isEmpty(), guessed.source(field),
                            guessed.field(field)};
    }
    QCOMPARE(origin.fields[QrContact::Phone].item, 2);
    QCOMPARE(origin.fields[QrContact::Mobile].item, 2);
    QCOMPARE(origin.fields[QrContact::Title].item, 5);
    QCOMPARE(origin.fields[QrContact::Department].item, 5);

    std::array<std::optional<QString>, QrOrigin::itemCount> lines;
    lines[2] = phones;
    lines[5] = role;
    const QString card = QString::fromUtf8(origin.contactFor(lines));
    for (const QString& line : present)
        QVERIFY2(card.contains(line), qPrintable(line + QStringLiteral(" in\n") + card));
    for (const QString& line : absent)
        QVERIFY2(!card.contains(line), qPrintable(line + QStringLiteral(" in\n") + card));
}

void TestQrCode::recordWithoutNewerFieldsReads() {
    // A record written before mobile, URL, title and department were kept: it reads, the
    // code made again is the one it describes, and it is written back with every field.
    const QJsonDocument document = QJsonDocument::fromJson(R"({"kind":"contact","fields":{
        "name":{"ticked":true,"item":1,"text":"山田 太郎"},
        "company":{"ticked":false,"text":""},
        "phone":{"ticked":true,"item":2,"text":"03-1234-5678"},
        "mail":{"ticked":false,"item":3,"text":"taro@example.co.jp"},
        "address":{"ticked":false,"text":""}}})");
    QVERIFY(document.isObject());
    const std::optional<QrOrigin> origin = QrOrigin::fromJson(document.object());
    QVERIFY(origin);
    QCOMPARE(origin->fields[QrContact::Name].text, QStringLiteral("山田 太郎"));
    QCOMPARE(origin->fields[QrContact::Phone].item, 2);
    for (QrContact::Field f :
         {QrContact::Mobile, QrContact::Url, QrContact::Title, QrContact::Department})
        QCOMPARE(origin->fields[f], QrOrigin::Field());
    QCOMPARE(QString::fromUtf8(origin->contactFor()),
             QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:山田;太郎;;;\r\nFN:山田 太郎\r\n"
                            "TEL;TYPE=WORK,VOICE:03-1234-5678\r\nEND:VCARD\r\n"));

    QrOrigin full = *origin;
    full.fields[QrContact::Mobile] = {true, 4, QStringLiteral("090-1111-2222")};
    full.fields[QrContact::Url] = {true, -1, QStringLiteral("www.velmo.co.jp")};
    full.fields[QrContact::Title] = {true, 5, QStringLiteral("部長")};
    full.fields[QrContact::Department] = {false, 5, QStringLiteral("営業部")};
    const QJsonObject written = full.toJson();
    const QJsonObject list = written.value(QStringLiteral("fields")).toObject();
    for (const char* key : {"mobile", "url", "title", "department"})
        QVERIFY2(list.contains(QLatin1String(key)), key);
    QCOMPARE(QrOrigin::fromJson(written), full);
}

void TestQrCode::originRecordRefusesDamage_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("no kind") << QByteArray(R"({"url":"x"})");
    QTest::newRow("unknown kind") << QByteArray(R"({"kind":"mecard"})");
    QTest::newRow("url not text") << QByteArray(R"({"kind":"url","url":5})");
    QTest::newRow("item out of range") << QByteArray(
        R"({"kind":"contact","fields":{"name":{"ticked":true,"text":"a","item":13}}})");
    QTest::newRow("item negative") << QByteArray(
        R"({"kind":"contact","fields":{"name":{"ticked":true,"text":"a","item":-1}}})");
    QTest::newRow("item not whole") << QByteArray(
        R"({"kind":"contact","fields":{"mail":{"ticked":true,"text":"a","item":1.5}}})");
    QTest::newRow("item huge") << QByteArray(
        R"({"kind":"contact","fields":{"mail":{"ticked":true,"text":"a","item":1e300}}})");
    QTest::newRow("tick not a flag")
        << QByteArray(R"({"kind":"contact","fields":{"phone":{"ticked":"yes","text":"a"}}})");
    QTest::newRow("field not an object")
        << QByteArray(R"({"kind":"contact","fields":{"phone":"03"}})");
    QTest::newRow("text too long")
        << QByteArray(R"({"kind":"contact","fields":{"name":{"ticked":true,"text":")") +
               QByteArray(QrOrigin::maxTextLength + 1, 'a') + QByteArray(R"("}}})");
}

void TestQrCode::originRecordRefusesDamage() {
    // The record comes from outside: anything but a whole, valid origin is none.
    QFETCH(QByteArray, json);
    const QJsonDocument document = QJsonDocument::fromJson(json);
    QVERIFY(document.isObject());
    QVERIFY(!QrOrigin::fromJson(document.object()));
}

VELMO_TEST_MAIN(TestQrCode)
#include "tst_qrcode.moc"

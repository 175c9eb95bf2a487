/*
 * Table tests for the two OrderMail text helpers. deliveryBlock picks the delivery-address lines
 * out of a pasted order mail. hyphenatePostalCodes puts the hyphen into seven-digit postal codes.
 * Each row pairs an input with its expected output.
 */
#include "transfer/OrderMail.h"

#include <QTest>

using namespace mivo;

class TestOrderMail : public QObject {
    Q_OBJECT
private slots:
    void deliveryBlock_data();
    void deliveryBlock();
    void hyphenatePostalCodes_data();
    void hyphenatePostalCodes();
};

void TestOrderMail::deliveryBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("block");  // empty: the text comes back unchanged
    // The orderer's block, which also has an address, is passed over. Only the lines under the
    // delivery heading are taken, up to the next bracketed heading. The result has no trailing
    // line break.
    QTest::newRow("a whole order mail") << QStringLiteral("山田 花子 様\n"
                                                          "\n"
                                                          "ご注文ありがとうございます。お届け先をご確認ください。\n"
                                                          "[注文番号] 20261214-0042\n"
                                                          "\n"
                                                          "【ご注文者】\n"
                                                          "山田 花子 様\n"
                                                          "〒530-0001 大阪府大阪市北区梅田2-2\n"
                                                          "\n"
                                                          "【お届け先】\n"
                                                          "〒100-0001\n"
                                                          "東京都千代田区千代田1-1\n"
                                                          "鈴木 一郎 様\n"
                                                          "TEL:03-1234-5678\n"
                                                          "【お支払方法】\n"
                                                          "代金引換\n")
                                        << QStringLiteral("〒100-0001\n東京都千代田区千代田1-1\n鈴木 一郎 様\nTEL:03-1234-5678");
    // Text on the heading's own line, after the full-width colon, becomes the first line of the
    // block. The empty line then ends it.
    QTest::newRow("送付先 with a colon, the first line after it")
        << QStringLiteral("送付先：〒100-0001 東京都千代田区千代田1-1\n鈴木 一郎 様\n\n商品名：りんご 5kg\n")
        << QStringLiteral("〒100-0001 東京都千代田区千代田1-1\n鈴木 一郎 様");
    // The leading full-width blanks are kept in each line, and the line of box-drawing characters
    // ends the block.
    QTest::newRow("■ heading, indented lines, a rule after")
        << QStringLiteral("■配送先\n　〒100-0001\n　東京都千代田区千代田1-1\n　鈴木 一郎 様\n━━━━━━━━\n■商品\n")
        << QStringLiteral("　〒100-0001\n　東京都千代田区千代田1-1\n　鈴木 一郎 様");
    // Empty lines straight after the heading are skipped instead of ending the block. The dashed
    // rule ends it.
    QTest::newRow("heading between rules, empty lines under it")
        << QStringLiteral("==== お届け先 ====\n\n\n鈴木 一郎 様\n東京都千代田区千代田1-1\n---------------\n")
        << QStringLiteral("鈴木 一郎 様\n東京都千代田区千代田1-1");
    // Once content has started, an empty line ends the block, so the address after it is left out.
    QTest::newRow("ends at an empty line") << QStringLiteral("お届け先:\n鈴木 一郎\n\n東京都港区芝公園4-2-8\n")
                                           << QStringLiteral("鈴木 一郎");
    // A line starting with another part's label and a colon ends the block, even though it has no
    // bracket.
    QTest::newRow("ends at another part without a bracket")
        << QStringLiteral("【お届け先】鈴木 一郎 様\n東京都千代田区千代田1-1\nご依頼主：佐藤 花子\n")
        << QStringLiteral("鈴木 一郎 様\n東京都千代田区千代田1-1");
    // The three lines whose labels start with the delivery word are taken with their labels
    // removed. The order-number line before them and the shipping-method line after them are not
    // taken.
    QTest::newRow("field lines, labels off")
        << QStringLiteral("注文番号: 250-1234567-1234567\nお届け先氏名：鈴木 一郎\nお届け先住所：〒100-0001 "
                          "東京都千代田区千代田1-1\nお届け先電話番号：03-1234-5678\n配送方法：通常配送\n")
        << QStringLiteral("鈴木 一郎\n〒100-0001 東京都千代田区千代田1-1\n03-1234-5678");
    // A second heading right under the first does not become part of the block.
    QTest::newRow("two headings over one block")
        << QStringLiteral("■お届け先\n[お届け先情報]\n鈴木 一郎 様\n") << QStringLiteral("鈴木 一郎 様");
    // The first heading is followed straight away by another heading, so its block is empty. The
    // search goes on and takes the line under the later label.
    QTest::newRow("an empty block gives way to the next")
        << QStringLiteral("【お届け先】\n【お支払方法】\n代金引換\n送り先：鈴木 一郎\n") << QStringLiteral("鈴木 一郎");
    // Twelve lines follow the heading, but only the first ten come back.
    QTest::newRow("cut after ten lines") << QStringLiteral("お届け先\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n")
                                         << QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    // The CR LF breaks come back as bare LF. The empty line ends the block before its final break.
    QTest::newRow("CR LF") << QStringLiteral("挨拶\r\n【送付先】\r\n鈴木 一郎\r\n東京都千代田区千代田1-1\r\n\r\n")
                           << QStringLiteral("鈴木 一郎\n東京都千代田区千代田1-1");
    // Without any heading the whole text comes back unchanged, CR LF breaks included.
    QTest::newRow("no block: the text unchanged")
        << QStringLiteral("〒100-0001\r\n東京都千代田区千代田1-1\r\n鈴木 一郎 様\r\n") << QString();
    // The delivery word inside a sentence is not a heading, so the text comes back unchanged.
    QTest::newRow("the word in a sentence is no heading")
        << QStringLiteral("お届け先を変更しました。\n〒100-0001\n鈴木 一郎\n") << QString();
    QTest::newRow("nothing") << QString() << QString();
}

void TestOrderMail::deliveryBlock()
{
    QFETCH(QString, text);
    QFETCH(QString, block);
    // An empty expected block stands for "unchanged", so the expected value becomes the input
    // itself.
    QCOMPARE(OrderMail::deliveryBlock(text), block.isEmpty() ? text : block);
}

void TestOrderMail::hyphenatePostalCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("after 〒") << QStringLiteral("〒1000001") << QStringLiteral("〒100-0001");
    // Full-width digits get the full-width hyphen, not the ASCII one.
    QTest::newRow("full width") << QStringLiteral("〒１０００００１") << QStringLiteral("〒１００－０００１");
    QTest::newRow("labelled, the address after it") << QStringLiteral("郵便番号：1000001 東京都千代田区")
                                                    << QStringLiteral("郵便番号：100-0001 東京都千代田区");
    QTest::newRow("alone, after blanks") << QStringLiteral("  1000001") << QStringLiteral("  100-0001");
    // A minus sign between three and four digits is replaced with the ASCII hyphen.
    QTest::newRow("a minus sign") << QStringLiteral("〒100−0001") << QStringLiteral("〒100-0001");
    QTest::newRow("a long vowel mark") << QStringLiteral("100ー0001") << QStringLiteral("100-0001");
    // Each line is handled on its own, and the CR before each LF survives.
    QTest::newRow("every line, CR kept") << QStringLiteral("〒1000001\r\n〒5300001\r\n")
                                         << QStringLiteral("〒100-0001\r\n〒530-0001\r\n");
    QTest::newRow("already hyphenated") << QStringLiteral("〒100-0001") << QStringLiteral("〒100-0001");
    // Already hyphenated full-width codes stay as they are.
    QTest::newRow("full-width hyphen") << QStringLiteral("１００－０００１") << QStringLiteral("１００－０００１");
    // Ten digits in a row are not a postal code and are left alone.
    QTest::newRow("ten digits: a phone") << QStringLiteral("0312345678") << QStringLiteral("0312345678");
    // The long vowel marks are replaced only in a 3-4 digit shape. In a three-part phone number
    // they stay.
    QTest::newRow("a phone with long vowel marks") << QStringLiteral("090ー1234ー5678")
                                                   << QStringLiteral("090ー1234ー5678");
    // Eight digits are left alone, so exactly seven digits are needed.
    QTest::newRow("eight digits") << QStringLiteral("12345678") << QStringLiteral("12345678");
    // Seven digits after text other than 〒, a label or blanks are left alone.
    QTest::newRow("not at the start") << QStringLiteral("注文番号 1234567") << QStringLiteral("注文番号 1234567");
}

void TestOrderMail::hyphenatePostalCodes()
{
    QFETCH(QString, text);
    // QTEST fetches the expected value from the "result" column by name.
    QTEST(OrderMail::hyphenatePostalCodes(text), "result");
}

QTEST_GUILESS_MAIN(TestOrderMail)
#include "test_order_mail.moc"

#include "app/MessageBoxPresenter.h"
#include "app/SingleInstance.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace mivo;
using Answer = MessageBox::Answer;

Q_DECLARE_METATYPE(mivo::MessageBox::Kind)
Q_DECLARE_METATYPE(mivo::MessageBox::Answer)

class TestAppParts : public QObject {
    Q_OBJECT
private slots:
    void presenter_data();
    void presenter();
    void secondStartReachesTheFirst();
};

void TestAppParts::presenter_data()
{
    QTest::addColumn<MessageBox::Kind>("kind");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("press");  // a button's text, or "Return" / "Escape"
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<Answer>("answer");
    const QStringList yesNo = {u"はい(&Y)"_qs, u"いいえ(&N)"_qs};
    QTest::newRow("question, Enter takes はい") << MessageBox::Kind::Question << yesNo << u"Return"_qs
                                              << QMessageBox::NoIcon << Answer::Yes;
    QTest::newRow("question, Esc answers いいえ") << MessageBox::Kind::Question << yesNo << u"Escape"_qs
                                                 << QMessageBox::NoIcon << Answer::No;
    QTest::newRow("question, いいえ pressed") << MessageBox::Kind::Question << yesNo << u"いいえ(&N)"_qs
                                            << QMessageBox::NoIcon << Answer::No;
    QTest::newRow("cautious question, Enter takes いいえ") << MessageBox::Kind::QuestionDefaultNo << yesNo << u"Return"_qs
                                                      << QMessageBox::NoIcon << Answer::No;
    QTest::newRow("cautious question, はい pressed") << MessageBox::Kind::QuestionDefaultNo << yesNo << u"はい(&Y)"_qs
                                                   << QMessageBox::NoIcon << Answer::Yes;
    QTest::newRow("notice") << MessageBox::Kind::Notice << QStringList{u"OK"_qs} << u"Return"_qs << QMessageBox::NoIcon
                            << Answer::Ok;
    QTest::newRow("error with its icon") << MessageBox::Kind::Error << QStringList{u"OK"_qs} << u"Return"_qs
                                         << QMessageBox::Critical << Answer::Ok;
}

void TestAppParts::presenter()
{
    QFETCH(MessageBox::Kind, kind);
    QFETCH(QStringList, buttons);
    QFETCH(QString, press);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(Answer, answer);
    MessageBoxPresenter::install();
    bool inspected = false;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        inspected = true;
        QCOMPARE(box->windowTitle(), u"◇mivo_Zelbra"_qs);
        QCOMPARE(box->text(), u"印刷しますか?"_qs);
        QCOMPARE(box->icon(), icon);
        QStringList shown;
        for (QAbstractButton *b : box->buttons())
            shown << b->text();
        shown.sort();
        QStringList want = buttons;
        want.sort();
        QCOMPARE(shown, want);
        if (press == u"Return"_qs || press == u"Escape"_qs) {
            QTest::keyClick(box, press == u"Return"_qs ? Qt::Key_Return : Qt::Key_Escape);
            return;
        }
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == press)
                b->click();
        }
    });
    const Answer got = kind == MessageBox::Kind::Question            ? MessageBox::question(u"印刷しますか?"_qs)
                       : kind == MessageBox::Kind::QuestionDefaultNo ? MessageBox::questionDefaultNo(u"印刷しますか?"_qs)
                                                                     : (kind == MessageBox::Kind::Notice
                                                                 ? (MessageBox::notice(u"印刷しますか?"_qs), Answer::Ok)
                                                                 : (MessageBox::error(u"印刷しますか?"_qs), Answer::Ok));
    MessageBox::setPresenter({});
    QVERIFY(inspected);
    QCOMPARE(got, answer);
}

void TestAppParts::secondStartReachesTheFirst()
{
    SingleInstance first;
    QVERIFY(first.listen());
    // Only its user can reach the socket.
    QFileInfo socket(SingleInstance::serverName());
    QVERIFY(socket.exists());
    QCOMPARE(socket.ownerId(), ::getuid());
    QVERIFY(!(socket.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup)));
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    QVERIFY(SingleInstance::notifyRunning());
    QVERIFY(raised.wait(2000));
}

QTEST_MAIN(TestAppParts)
#include "test_app_parts.moc"

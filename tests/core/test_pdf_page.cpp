// The print spool: a PDF private to this process in the temporary folder, named to the system
// and to the print helper by the folder's own bytes, whatever they are, and gone once dropped.

#include "platform/Exceptions.h"
#include "platform/FileName.h"
#include "platform/printers/PainterCanvas.h"
#include "platform/printers/PdfPage.h"
#include "platform/printers/PrinterErrors.h"
#include "platform/printers/helper/PrintHelper.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

using namespace mivo;

namespace {

// TMPDIR as it was, back when the test ends however it ends.
struct TemporaryFolderAt {
    explicit TemporaryFolderAt(const QByteArray &folder) : m_had(qEnvironmentVariableIsSet("TMPDIR")), m_old(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", folder);
    }
    ~TemporaryFolderAt()
    {
        if (m_had)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }
    TemporaryFolderAt(const TemporaryFolderAt &) = delete;
    TemporaryFolderAt &operator=(const TemporaryFolderAt &) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

QByteArray readByName(const QByteArray &name)
{
    QByteArray content(64, '\0');
    std::FILE *f = std::fopen(name.constData(), "rb");
    content.resize(f ? qsizetype(std::fread(content.data(), 1, size_t(content.size()), f)) : 0);
    if (f)
        std::fclose(f);
    return content;
}

} // namespace

class TestPdfPage : public QObject {
    Q_OBJECT
private slots:
    void spoolInTheTemporaryFolder_data();
    void spoolInTheTemporaryFolder();
    void missingTemporaryFolderIsSaid();
};

void TestPdfPage::spoolInTheTemporaryFolder_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::newRow("UTF-8 name") << QByteArray("送り状");
    QTest::newRow("bytes that are no UTF-8") << QByteArray("\xff\xfe");
    QTest::newRow("Shift_JIS name, with a slash after it") << QByteArray("\x91\x97\x82\xe8\x8f\xf3/");
}

void TestPdfPage::spoolInTheTemporaryFolder()
{
    QFETCH(QByteArray, folder);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray tmp = toNativeName(dir.path()) + '/' + folder;
    QCOMPARE(::mkdir(tmp.constData(), 0700), 0);
    // QTemporaryDir removes what it can decode; this folder's name it cannot.
    const std::shared_ptr<void> removeFolder(nullptr, [&](void *) { ::rmdir(tmp.constData()); });
    const TemporaryFolderAt at(tmp);
    const QByteArray expected = (tmp.endsWith('/') ? tmp : tmp + '/') + "mivo-job-";

    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    QByteArray name;
    try {
        PdfPage page;
        page.begin(QStringLiteral("送り状"), layout, 300, 300);
        page.canvas().textOut(100, 100, QStringLiteral("山田太郎"));
        const auto spool = page.finish();
        name = toNativeName(spool->fileName());
        QVERIFY2(name.startsWith(expected) && name.endsWith(".pdf"), name.toPercentEncoding().constData());
        struct stat info {};
        QCOMPARE(::lstat(name.constData(), &info), 0);
        QVERIFY(S_ISREG(info.st_mode));
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
        QVERIFY(spool->readAll().startsWith("%PDF-"));
        // By its name, as the print service reads it, and as the print helper gets it.
        QVERIFY(readByName(name).startsWith("%PDF-"));
        QCOMPARE(toNativeName(PrintHelper::decodeFileName(PrintHelper::encodeFileName(spool->fileName()))), name);

        // A page given up leaves nothing.
        PdfPage dropped;
        dropped.begin(QStringLiteral("送り状"), layout, 300, 300);
        dropped.discard();
    } catch (const Exception &e) {
        QFAIL(qPrintable(e.message()));
    }
    struct stat info {};
    QCOMPARE(::lstat(name.constData(), &info), -1);
    // Empty again: nothing of either page is left behind.
    QCOMPARE(::rmdir(tmp.constData()), 0);
}

// Said, and nothing spooled anywhere else (Qt's own temporary folder falls back to the current
// one, which is the user's start directory).
void TestPdfPage::missingTemporaryFolderIsSaid()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray gone = toNativeName(dir.path()) + "/gone\xff";
    const TemporaryFolderAt at(gone);
    PdfPage page;
    QString message;
    try {
        page.begin(QStringLiteral("送り状"), QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 300, 300);
    } catch (const ENkPrinter &e) {
        message = e.message();
    }
    QCOMPARE(message, PrinterErrors::spoolUnavailable(fromNativeName(gone) + QStringLiteral(": ") + qt_error_string(ENOENT)));
    QVERIFY(!page.isOpen());
    QCOMPARE(QDir::current().entryList({QStringLiteral("mivo-job-*")}), QStringList());
}

QTEST_MAIN(TestPdfPage)
#include "test_pdf_page.moc"

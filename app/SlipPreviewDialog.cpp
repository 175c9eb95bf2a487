/*
 * Renders the current shipment's slip at a chosen zoom, over an optional scanned picture of a
 * blank slip, and lets the user zoom, scroll, pick that picture, print a calibration sheet or
 * print. The zoom state (m_zoom) and the scaled scan (m_scan) both feed refresh(). refresh() works
 * out pixels per inch from the page's inches and the viewport, draws the page and rebuilds the
 * status line. Each zoom button, zoom key and resize in fit mode ends in refresh(). The background
 * entry is looked up by folder and paper feed, and is read again only after setBackground() stores
 * a new one.
 */
#include "app/SlipPreviewDialog.h"

#include "app/CalibrationDialog.h"
#include "session/ErrorGuard.h"
#include "session/MainSession.h"
#include "print/PreviewPicture.h"
#include "print/SlipPreviewPage.h"
#include "platform/printers/NkPrinter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mivo {

namespace {

// Takes the DPI of the widget's screen. A widget with no screen passes zeros, which leaves the
// choice for that case to PreviewZoom::screenDpi.
double screenDpiOf(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    if (!screen)
        return PreviewZoom::screenDpi(0, 0);
    return PreviewZoom::screenDpi(screen->physicalDotsPerInch(), screen->logicalDotsPerInch());
}

} // namespace

SlipPreviewDialog::SlipPreviewDialog(MainSession &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_zoom(screenDpiOf(parent ? parent : this))
{
    setWindowTitle(QStringLiteral("印刷確認"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto button = [&](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        // The keys belong to the page: a focused button would take the arrows and Enter.
        b->setFocusPolicy(Qt::NoFocus);
        // No button can become the dialog's default, so Enter never presses Print or Close on its
        // own.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    Button_Fit = button(QStringLiteral("全体"), QStringLiteral("Button_Fit"));
    Button_100 = button(QStringLiteral("100%"), QStringLiteral("Button_100"));
    Button_200 = button(QStringLiteral("200%"), QStringLiteral("Button_200"));
    bar->addSpacing(12);
    Button_Background = button(QStringLiteral("背景画像"), QStringLiteral("Button_Background"));
    Button_Calibrate = button(QStringLiteral("位置合わせ用紙"), QStringLiteral("Button_Calibrate"));
    bar->addStretch();
    Button_Print = button(QStringLiteral("F11 印刷"), QStringLiteral("Button_Print"));
    Button_Close = button(QStringLiteral("Esc 閉じる"), QStringLiteral("Button_Close"));
    layout->addLayout(bar);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setFocusPolicy(Qt::NoFocus);
    ScrollBox->setAlignment(Qt::AlignCenter);
    ScrollBox->setBackgroundRole(QPalette::Dark);
    // The label has no parent here; it is owned by the scroll area once setWidget takes it.
    Label_Page = new QLabel;
    Label_Page->setObjectName(QStringLiteral("Label_Page"));
    ScrollBox->setWidget(Label_Page);
    layout->addWidget(ScrollBox, 1);
    Label_Status = new QLabel(this);
    Label_Status->setObjectName(QStringLiteral("Label_Status"));
    layout->addWidget(Label_Status);
    // The buttons and the scroll area take no focus, so the dialog itself must hold it for
    // keyPressEvent to receive the keys.
    setFocusPolicy(Qt::StrongFocus);

    connect(Button_Fit, &QPushButton::clicked, this, [this] { m_zoom.setFit(); refresh(); });
    connect(Button_100, &QPushButton::clicked, this, [this] { m_zoom.setPercent(100); refresh(); });
    connect(Button_200, &QPushButton::clicked, this, [this] { m_zoom.setPercent(200); refresh(); });
    connect(Button_Background, &QPushButton::clicked, this, &SlipPreviewDialog::Button_BackgroundClick);
    connect(Button_Calibrate, &QPushButton::clicked, this, &SlipPreviewDialog::Button_CalibrateClick);
    connect(Button_Print, &QPushButton::clicked, this, &SlipPreviewDialog::SpeedButton_F11Click);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);

    resize(960, 600);
    // The background must be loaded before refresh(), because refresh() reads m_scan.
    loadBackground();
    refresh();
}

void SlipPreviewDialog::loadBackground()
{
    m_backgroundNote.clear();
    const TShipment &s = m_session.shipment();
    try {
        // A failed read leaves an empty entry and keeps its message in m_backgroundNote. The
        // status line shows that message ahead of any other background note.
        m_backgroundEntry = PreviewBackground::read(s.Label_CurrentDir, s.paperFeedText());
    } catch (...) {
        m_backgroundEntry = {};
        m_backgroundNote = ErrorGuard::describe(std::current_exception());
    }
    m_scan.setSource(m_backgroundEntry.picture, m_backgroundEntry.dpi);
}

QSize SlipPreviewDialog::viewport() const
{
    // Room for the scroll bars a fitted page must not need.
    return ScrollBox->viewport()->size() - QSize(4, 4);
}

void SlipPreviewDialog::refresh()
{
    const QSizeF inches = m_scan.pageInches();
    m_pixelsPerInch = m_zoom.pixelsPerInch(inches, viewport());
    const QImage &background = m_scan.scaledFor(m_pixelsPerInch);
    const TShipment &s = m_session.shipment();
    QString problem;
    try {
        m_page = SlipPreviewPage::render(s, m_session.printer(), m_pixelsPerInch, inches, background);
    } catch (...) {
        // What the print would refuse is said here; the page shows the form alone.
        problem = ErrorGuard::describe(std::current_exception());
        // The blank page is sized like the rendered one. For example, an 8 × 4 inch page at 96
        // pixels per inch gives 768 × 384 pixels, which are filled white and multiplied with the
        // background.
        m_page = QImage(qRound(inches.width() * m_pixelsPerInch), qRound(inches.height() * m_pixelsPerInch),
                        QImage::Format_RGB32);
        m_page.fill(Qt::white);
        SlipPreviewPage::multiply(m_page, background);
    }
    Label_Page->setPixmap(QPixmap::fromImage(m_page));
    Label_Page->resize(m_page.size());

    QStringList status;
    // In fit mode with a percent of 75 this reads "全体 75 %"; otherwise it is just the percent,
    // such as "100 %".
    status << QStringLiteral("%1%2 %").arg(m_zoom.isFit() ? QStringLiteral("全体 ") : QString()).arg(m_zoom.percent(inches, viewport()));
    try {
        const TNkPrinter &p = m_session.printer();
        status << QStringLiteral("%1 × %2 dpi").arg(p.xDpi()).arg(p.yDpi());
    } catch (...) {
        status << ErrorGuard::describe(std::current_exception());
    }
    status << QStringLiteral("%1 余白 上 %2 / 左 %3").arg(s.paperFeedText(), s.Label_Prn_Top, s.Label_Prn_Left);
    // Only one background note is shown, taking the first that applies: a read error, then the
    // scan's own note, then the picture's file name and dpi. Nothing is shown when there is no
    // picture.
    if (!m_backgroundNote.isEmpty())
        status << m_backgroundNote;
    else if (!m_scan.note().isEmpty())
        status << m_scan.note();
    else if (m_scan.hasPicture())
        status << QStringLiteral("背景 %1 (%2 dpi)").arg(QFileInfo(m_backgroundEntry.picture).fileName()).arg(m_backgroundEntry.dpi);
    if (!problem.isEmpty())
        status << problem;
    Label_Status->setText(status.join(QStringLiteral("  ・  ")));
}

void SlipPreviewDialog::setBackground(const QString &picture, int dpi)
{
    const TShipment &s = m_session.shipment();
    // The entry is read back and the page redrawn only after a successful store. A failed store
    // leaves the background on screen as it was.
    const bool stored = ErrorGuard::run([&] {
        PreviewBackground::write(s.Label_CurrentDir, s.paperFeedText(), {picture, dpi});
    });
    if (stored) {
        loadBackground();
        refresh();
    }
}

void SlipPreviewDialog::Button_BackgroundClick()
{
    const QString picture = QFileDialog::getOpenFileName(this, QStringLiteral("空の伝票を読み取った画像"),
                                                         m_session.shipment().Label_CurrentDir,
                                                         QStringLiteral("画像 (*.png *.jpg *.jpeg)"));
    if (picture.isEmpty())
        return;
    bool ok = false;
    // The default is 300, bounded by kMinDpi and kMaxDpi in steps of 1. Cancel leaves ok false,
    // and nothing is stored.
    const int dpi = QInputDialog::getInt(this, QStringLiteral("読み取り解像度"),
                                         QStringLiteral("画像を読み取った解像度 (dpi)"), 300, PreviewBackground::kMinDpi,
                                         PreviewBackground::kMaxDpi, 1, &ok);
    if (ok)
        setBackground(picture, dpi);
}

void SlipPreviewDialog::SpeedButton_F11Click()
{
    Focus focus = Focus::Stay;
    const bool ran = ErrorGuard::run([&] { focus = m_session.SpeedButton_F11Click(); });
    // Printed: the look is over. Declined or failed: the preview stays for another look.
    if (ran && focus != Focus::Edit_G1)
        accept();
}

void SlipPreviewDialog::Button_CalibrateClick()
{
    const bool ran = ErrorGuard::run([&] { m_session.printCalibrationSheet(); });
    // Declined: the user may hold a sheet printed before, and still type what it shows. A
    // failed print has been reported, and there is nothing to read off.
    if (!ran)
        return;
    CalibrationDialog dialog(m_session.shipment(), m_session.printer(), this);
    dialog.exec();
    // The page is redrawn once the calibration dialog closes, so it reflects whatever that dialog
    // changed in the shipment or printer.
    refresh();
}

void SlipPreviewDialog::keyPressEvent(QKeyEvent *event)
{
    const QSizeF inches = m_scan.pageInches();
    // Each arrow key scrolls a quarter inch of the page at the current scale, but never less than
    // 16 pixels. At 96 pixels per inch the step is 24; at 40 it would be 10, so 16 is used
    // instead.
    const int step = qMax(16, int(m_pixelsPerInch / 4));
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:  // the + key without Shift on many keyboards
        m_zoom.zoomIn(inches, viewport());
        refresh();
        return;
    case Qt::Key_Minus:
        m_zoom.zoomOut(inches, viewport());
        refresh();
        return;
    case Qt::Key_Left:
        scrollBy(-step, 0);
        return;
    case Qt::Key_Right:
        scrollBy(step, 0);
        return;
    case Qt::Key_Up:
        scrollBy(0, -step);
        return;
    case Qt::Key_Down:
        scrollBy(0, step);
        return;
    case Qt::Key_F11:
        SpeedButton_F11Click();
        return;
    default:
        // Every other key goes to QDialog, which is how Esc rejects the dialog.
        QDialog::keyPressEvent(event);
    }
}

void SlipPreviewDialog::scrollBy(int dx, int dy)
{
    QScrollBar *h = ScrollBox->horizontalScrollBar();
    QScrollBar *v = ScrollBox->verticalScrollBar();
    // QScrollBar clamps setValue to its range, so scrolling past an edge simply stops there.
    h->setValue(h->value() + dx);
    v->setValue(v->value() + dy);
}

void SlipPreviewDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // At a fixed percent the page is left as drawn; only the fitted page is redrawn to suit the
    // new viewport.
    if (m_zoom.isFit())
        refresh();
}

} // namespace mivo

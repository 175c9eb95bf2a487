#pragma once

#include "print/PreviewBackground.h"
#include "session/PreviewZoom.h"
#include "print/PreviewScan.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;
class QScrollArea;

namespace mivo {

class MainSession;
class TNkPrinter;

// "印刷確認": the slip as the next F11 would print it, at its true size on this screen, over the
// scan of an empty form registered for the paper feed. Zoom: fit, 100 %, 200 %, and + / -;
// the arrows scroll, Esc closes, F11 prints with the usual question. "位置合わせ用紙" prints the
// calibration sheet on the feed's printer and takes what the user reads off it.
class SlipPreviewDialog : public QDialog {
    Q_OBJECT

public:
    SlipPreviewDialog(MainSession &session, QWidget *parent = nullptr);

    QScrollArea *ScrollBox = nullptr;
    QLabel *Label_Page = nullptr;
    QLabel *Label_Status = nullptr;
    QPushButton *Button_Fit = nullptr;
    QPushButton *Button_100 = nullptr;
    QPushButton *Button_200 = nullptr;
    QPushButton *Button_Background = nullptr;
    QPushButton *Button_Calibrate = nullptr;
    QPushButton *Button_Print = nullptr;
    QPushButton *Button_Close = nullptr;


    PreviewZoom &zoom() { return m_zoom; }
    // The page as shown, and its scale in screen pixels per inch of paper.
    const QImage &page() const { return m_page; }
    double pixelsPerInch() const { return m_pixelsPerInch; }

    // Draws the page again at the zoom's scale.
    void refresh();
    // Registers a scan for the current feed and shows it; a failing write is reported.
    void setBackground(const QString &picture, int dpi);

    void SpeedButton_F11Click();
    void Button_CalibrateClick();
    void Button_BackgroundClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadBackground();
    void scrollBy(int dx, int dy);
    QSize viewport() const;

    MainSession &m_session;
    PreviewZoom m_zoom;
    PreviewBackground::Entry m_backgroundEntry;
    QString m_backgroundNote;  // the scan's file could not be read
    PreviewScan m_scan;
    QImage m_page;
    double m_pixelsPerInch = 0;
};

} // namespace mivo

#pragma once

#include "platform/printers/NkPrinter.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace mivo {

// A printer backend for tests: a configurable list of printers, every call recorded as one
// line of text in log(), and failures on demand.
class RecordingPrinter : public TNkPrinter, private PrinterCanvas {
public:
    struct Device {
        QString name;
        int xDpi = 600;
        int yDpi = 600;
        int xScale = 100;
        int yScale = 100;
        std::optional<QStringList> paperSizes = QStringList{QStringLiteral("A4")};
        int paperSizeIndex = 0;
        std::optional<QStringList> bins = QStringList{QStringLiteral("Auto")};
        int binIndex = 0;
    };

    explicit RecordingPrinter(std::vector<Device> devices = {}, int defaultIndex = 0);

    // Failure injection: the n-th canvas call of a job (from 1, counted across its pages)
    // raises ENkPrinter, and so does the newPage that would open page n (from 2); beginDoc and
    // endDoc raise ENkPrinter when told to. A page break is recorded as the line "page".
    void failAtCanvasCall(int n) { m_failAtCanvasCall = n; }
    void failAtPage(int n) { m_failAtPage = n; }
    void failBeginDoc(bool fail) { m_failBeginDoc = fail; }
    void failEndDoc(bool fail) { m_failEndDoc = fail; }
    // Runs once a job has ended well: what happens after a print, before it is journaled.
    void afterEndDoc(std::function<void()> call) { m_afterEndDoc = std::move(call); }

    const QStringList &log() const { return m_log; }
    void clearLog() { m_log.clear(); }
    bool docOpen() const { return m_docOpen; }
    std::vector<Device> &devices() { return m_devices; }

    QStringList printerNames() const override;
    int printerIndex() const override;
    void setPrinterIndex(int index) override;
    QStringList paperSizeNames() const override;
    int paperSizeIndex() const override;
    QStringList binNames() const override;
    int binIndex() const override;
    int xDpi() const override;
    int yDpi() const override;
    int xScale() const override;
    int yScale() const override;
    void beginDoc(const QString &title) override;
    void newPage() override;
    PrinterCanvas &canvas() override;
    void endDoc() override;
    void abortDoc() override;

private:
    void setFontName(const QString &face) override;
    void setFontSize(int points) override;
    void setFontColor(quint32 rgb) override;
    void setBrushColor(quint32 rgb) override;
    void textOut(int x, int y, const QString &text) override;
    void drawLine(int x1, int y1, int x2, int y2) override;

    const Device &current() const;
    void canvasCall(const QString &line);

    std::vector<Device> m_devices;
    int m_defaultIndex = 0;
    int m_index = 0;
    bool m_docOpen = false;
    int m_canvasCalls = 0;
    int m_failAtCanvasCall = 0;
    int m_pages = 0;
    int m_failAtPage = 0;
    bool m_failBeginDoc = false;
    bool m_failEndDoc = false;
    std::function<void()> m_afterEndDoc;
    QStringList m_log;
};

} // namespace mivo

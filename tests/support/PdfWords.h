#pragma once

// The words of a PDF with their boxes in points from the page's top-left corner, as
// `pdftotext -bbox` reads them: the tests check printed positions against the layout with it.

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace mivo::testing {

struct PdfWord {
    QString text;
    double xMin, yMin, xMax, yMax;
};

// The words of each page, in page order; empty when pdftotext fails.
inline QList<QList<PdfWord>> pdfPages(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression page(QStringLiteral(R"re(<page [^>]*>(.*?)</page>)re"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
    QList<QList<PdfWord>> pages;
    for (const auto &p : page.globalMatch(out)) {
        QList<PdfWord> words;
        for (const auto &m : word.globalMatch(p.captured(1))) {
            // pdftotext writes its output as XHTML.
            QString text = m.captured(5);
            text.replace(QLatin1String("&lt;"), QLatin1String("<"))
                .replace(QLatin1String("&gt;"), QLatin1String(">"))
                .replace(QLatin1String("&quot;"), QLatin1String("\""))
                .replace(QLatin1String("&apos;"), QLatin1String("'"))
                .replace(QLatin1String("&amp;"), QLatin1String("&"));
            words.append({text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                          m.captured(4).toDouble()});
        }
        pages.append(words);
    }
    return pages;
}

// The words of every page as one list.
inline QList<PdfWord> pdfWords(const QString &pdf)
{
    QList<PdfWord> all;
    for (const QList<PdfWord> &page : pdfPages(pdf))
        all += page;
    return all;
}

} // namespace mivo::testing

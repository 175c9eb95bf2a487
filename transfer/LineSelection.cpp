/*
 * Picks and rewraps the memo lines for the transfer. memoLines splits the text, and
 * selectMemoLines keeps the non-empty lines without mail markers. reflowReadBack lays those lines
 * out with reflowDisplayLines, as the width-limited box would, and reads back its first
 * kReflowLines display lines. Widths come from the ReflowMetrics the caller hands in. Every view
 * returned points into the caller's text, which must stay alive while the views are used.
 */
#include "transfer/LineSelection.h"

#include "platform/Convert.h"
#include "transfer/CountOccurrences.h"

namespace mivo {

namespace {

qsizetype characterLength(QStringView text, qsizetype at)
{
    // A high surrogate counts as a pair only when a low one follows; a lone surrogate is one unit.
    return text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
}

} // namespace

QList<QStringView> memoLines(QStringView text, qsizetype maxLines)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    while (start < text.size() && lines.size() < maxLines) {
        qsizetype end = text.indexOf(u'\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        else if (end > start && text.at(end - 1) == u'\r')
            --end;
        lines.append(text.sliced(start, end - start));
        start = next;
    }
    return lines;
}

QList<QStringView> selectMemoLines(QStringView memoText)
{
    QList<QStringView> kept;
    for (const QStringView line : memoLines(memoText, kReflowLines)) {
        const QStringView trimmed = trimAsciiView(line);
        // The 16 lines are counted before filtering, so blank lines use up places too.
        if (!trimmed.isEmpty() && mailMarkerCount(trimmed) == 0)
            kept.append(trimmed);
    }
    return kept;
}

QList<QStringView> reflowDisplayLines(QStringView line, const ReflowMetrics &metrics, qsizetype maxLines)
{
    QList<QStringView> out;
    if (maxLines <= 0)
        return out;
    if (line.isEmpty()) {
        out.append(line);
        return out;
    }
    qsizetype start = 0;
    while (start < line.size() && out.size() < maxLines) {
        qsizetype at = start;
        qsizetype afterBlank = -1;  // break position after the last blank that fits
        bool hasText = false;       // a break after leading blanks would leave a blank display line
        qint64 width = 0;
        while (at < line.size()) {
            const qsizetype length = characterLength(line, at);
            const bool blank = line.at(at) == u' ';
            // Negative advances count as 0.
            width += qMax(0, metrics.advance(line.sliced(at, length)));
            if (width > metrics.lineWidth) {
                // A blank that overflows still ends the display line after itself, hanging past
                // the edge.
                if (blank && hasText)
                    afterBlank = at + 1;
                break;
            }
            if (blank) {
                if (hasText)
                    afterBlank = at + 1;
            } else {
                hasText = true;
            }
            at += length;
        }
        qsizetype end = at;
        // Example, with lineWidth 10 and 3 pixels a character: in ab cd the c reaches 12, so the
        // line breaks after the blank as "ab ", and cd follows whole.
        if (at < line.size()) {
            if (afterBlank > start)
                end = afterBlank;
            else if (at == start)
                end = start + characterLength(line, start);
        }
        out.append(line.sliced(start, end - start));
        start = end;
    }
    return out;
}

QStringList reflowReadBack(const QList<QStringView> &keptLines, const ReflowMetrics &metrics)
{
    // The box is padded with empty lines up to 16; those only ever give empty display lines.
    QStringList memo;
    qsizetype displayLines = 0;
    for (const QStringView line : keptLines) {
        if (displayLines >= kReflowLines)
            break;
        // Each kept line gets only the display lines still left of 16, and pieces that trim to
        // empty still use up their place.
        const QList<QStringView> pieces = reflowDisplayLines(line, metrics, kReflowLines - displayLines);
        displayLines += pieces.size();
        for (const QStringView piece : pieces) {
            const QStringView trimmed = trimAsciiView(piece);
            if (!trimmed.isEmpty())
                memo.append(trimmed.toString());
        }
    }
    return memo;
}

} // namespace mivo

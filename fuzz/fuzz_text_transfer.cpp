// The text transfer and its steps, on any pasted text and any measure of the reflow box:
// memo lines and reflow pieces are contiguous views of their text, no cut falls inside a
// surrogate pair, a piece is as wide as the box allows, and the half-width conversion changes
// nothing the second time.
#include "FuzzCheck.h"

#include "shipment/Shipment.h"
#include "shipment/ZenToHan.h"
#include "transfer/LabelStripping.h"
#include "transfer/LineSelection.h"
#include "transfer/TextTransfer.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>

using namespace mivo;

namespace {

bool splitsPair(QStringView text, qsizetype at)
{
    return at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate();
}

bool wellFormed(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (text.at(i).isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

qsizetype characterLength(QStringView text, qsizetype at) { return splitsPair(text, at + 1) ? 2 : 1; }

qint64 width(QStringView text, const ReflowMetrics &metrics)
{
    qint64 w = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = characterLength(text, at);
        w += qMax(0, metrics.advance(text.sliced(at, length)));
        at += length;
    }
    return w;
}

// Views into text, one after the other, in order.
void checkInside(QStringView text, const QList<QStringView> &views)
{
    const QChar *last = text.data();
    for (const QStringView v : views) {
        MIVO_FUZZ_CHECK(v.data() >= last && v.data() + v.size() <= text.data() + text.size(), "text", text.toString());
        last = v.data() + v.size();
    }
}

void checkReflow(QStringView line, const ReflowMetrics &metrics, qsizetype maxLines)
{
    const QList<QStringView> pieces = reflowDisplayLines(line, metrics, maxLines);
    MIVO_FUZZ_CHECK(!pieces.isEmpty() && pieces.size() <= maxLines, "line", line.toString());
    if (line.isEmpty()) {
        MIVO_FUZZ_CHECK(pieces.size() == 1 && pieces.front().isEmpty(), "line", line.toString());
        return;
    }
    if (width(line, metrics) <= metrics.lineWidth)
        MIVO_FUZZ_CHECK(pieces.size() == 1 && pieces.front().size() == line.size(), "line", line.toString());
    qsizetype at = 0;
    for (const QStringView piece : pieces) {
        MIVO_FUZZ_CHECK(piece.data() == line.data() + at && !piece.isEmpty(), "line", line.toString());
        MIVO_FUZZ_CHECK(!splitsPair(line, at), "line", line.toString(), "piece", piece.toString());
        // Too wide only by a blank hanging past the edge, or because one character is wider
        // than the box.
        QStringView fitting = piece;
        if (fitting.endsWith(u' '))
            fitting.chop(1);
        MIVO_FUZZ_CHECK(width(fitting, metrics) <= metrics.lineWidth || piece.size() == characterLength(line, at),
                        "line", line.toString(), "piece", piece.toString());
        at += piece.size();
    }
    MIVO_FUZZ_CHECK(!splitsPair(line, at), "line", line.toString());
    // Only the line cap leaves part of the line behind.
    MIVO_FUZZ_CHECK(at == line.size() || pieces.size() == maxLines, "line", line.toString());
}

void checkHalfWidth(const QString &text)
{
    const QString once = ZenToHan(text);
    MIVO_FUZZ_CHECK(once.size() <= 256, "text", text);
    MIVO_FUZZ_CHECK(ZenToHan(once) == once, "text", text, "once", once);
    MIVO_FUZZ_CHECK(!wellFormed(text) || wellFormed(once), "text", text, "once", once);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // A box from none to wider than the real one, and advances from a small table indexed by
    // the character, some of them zero or negative as a broken font could report.
    std::array<int, 8> advances{};
    for (int &a : advances)
        a = input.ConsumeIntegralInRange<int>(-2, 40);
    ReflowMetrics metrics;
    metrics.lineWidth = input.ConsumeIntegralInRange<int>(-1, 700);
    metrics.advance = [advances](QStringView c) { return advances[(c.front().unicode() + c.size()) % advances.size()]; };
    const qsizetype maxLines = input.ConsumeIntegralInRange<qsizetype>(1, kReflowLines);
    const bool asUtf8 = input.ConsumeBool();
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QString text = asUtf8 ? QString::fromUtf8(rest.data(), qsizetype(rest.size()))
                                : fuzz::utf16(reinterpret_cast<const uint8_t *>(rest.data()), rest.size());

    const QList<QStringView> lines = memoLines(text, kReflowLines);
    MIVO_FUZZ_CHECK(lines.size() <= kReflowLines, "text", text);
    checkInside(text, lines);
    for (const QStringView line : lines)
        MIVO_FUZZ_CHECK(!line.contains(u'\n'), "line", line.toString());

    const QList<QStringView> kept = selectMemoLines(text);
    checkInside(text, kept);
    for (const QStringView line : kept)
        checkReflow(line, metrics, maxLines);
    for (const QStringView line : lines)
        checkReflow(line, metrics, maxLines);

    const QStringList memo = reflowReadBack(kept, metrics);
    MIVO_FUZZ_CHECK(memo.size() <= kReflowLines, "text", text);
    for (const QString &line : memo)
        MIVO_FUZZ_CHECK(!line.isEmpty() && line.front() > u' ' && line.back() > u' ', "line", line);

    const TransferResult result = transferText(text, metrics);
    MIVO_FUZZ_CHECK(result.noText ? result.Memo1.isEmpty() : result.Memo1.size() == kWorkingLines, "text", text);
    MIVO_FUZZ_CHECK(result.noText == memo.isEmpty(), "text", text);
    for (const QString *half : {&result.Edit_Zip, &result.Edit_tel})
        MIVO_FUZZ_CHECK(ZenToHan(*half) == *half, "field", *half);
    if (wellFormed(text)) {
        for (const QString &line : result.Memo1)
            MIVO_FUZZ_CHECK(wellFormed(line), "text", text, "memo line", line);
        for (const QString *field : {&result.Edit_Zip, &result.Edit_Add1, &result.Edit_Add2, &result.Edit_Custo1,
                                     &result.Edit_tel})
            MIVO_FUZZ_CHECK(wellFormed(*field), "text", text, "field", *field);
    }
    TShipment shipment;
    applyTransfer(result, shipment);
    MIVO_FUZZ_CHECK(shipment.Memo1 == result.Memo1.join(u'\n'), "text", text);

    checkHalfWidth(text);
    for (const QStringView line : lines)
        checkHalfWidth(line.toString());
    return 0;
}

// The number text model driven by a sequence of operations decoded from the input, as a user
// and the program could mix them; after each one the model's stated invariants must hold.
#include "FuzzCheck.h"

#include "controls/NumClipboard.h"
#include "controls/NumTextModel.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

using namespace mivo;

namespace {

// An in-memory clipboard handed to the model, so copy, cut and paste run without a system
// clipboard; step 25 fills or empties it between operations.
class StringClipboard : public NumClipboard {
public:
    bool clipboardHasText() const override { return m_has; }
    QString clipboardText() const override { return m_text; }
    void setClipboardText(const QString &text) override
    {
        m_text = text;
        m_has = true;
    }
    // Only the flag drops: clipboardHasText answers false until the next setClipboardText, while
    // the old string stays stored.
    void clear() { m_has = false; }

private:
    QString m_text;
    bool m_has = false;
};

// Mostly the characters a number field meets, now and then any code unit.
QString someText(FuzzedDataProvider &input)
{
    // std::size counts the terminating zero, so the modulus below uses one less and never picks
    // the NUL; with 23 usable characters, b = 30 gives index 7, the digit '7'.
    static const char16_t common[] = u"0123456789.-,+ e\uFF10\uFF15\uFF19\uFF0C\uFF0D\uFF0E\u00A5";
    QString text;
    const int length = input.ConsumeIntegralInRange<int>(0, 12);
    for (int i = 0; i < length; ++i) {
        const uint8_t b = input.ConsumeIntegral<uint8_t>();
        // 240 of the 256 byte values pick from the common set; the other 16 take a raw UTF-16 code
        // unit, which may be a lone surrogate.
        if (b < 0xF0)
            text += QChar(common[b % (std::size(common) - 1)]);
        else
            text += QChar(input.ConsumeIntegral<char16_t>());
    }
    return text;
}

int someLength(FuzzedDataProvider &input)
{
    // Small lengths are where the rules bite; now and then one near or past the cap.
    static const int large[] = {-1, 999, 1000, 1001, 1 << 30};
    const uint8_t b = input.ConsumeIntegral<uint8_t>();
    // For example, b = 0x13 gives 19 % 16 = 3, and b = 0xF2 gives 242 % 5 = 2, picking 1000; the
    // table also offers a negative length and 1 << 30.
    return b < 0xF0 ? b % 16 : large[b % std::size(large)];
}

// The operation's name goes into every failure report, so a broken invariant names the step that
// broke it.
void checkInvariants(const NumTextModel &m, const char *operation)
{
    const QString t = m.text();
    for (const QChar c : t)
        MIVO_FUZZ_CHECK((c >= u'0' && c <= u'9') || c == u'.' || c == u'-', "operation", QString::fromLatin1(operation),
                        "text", t);
    // indexOf gives -1 when there is no minus, so "<= 0" accepts either no sign or one sign in
    // front.
    MIVO_FUZZ_CHECK(t.count(u'.') <= 1 && t.count(u'-') <= 1 && (t.indexOf(u'-') <= 0), "operation",
                    QString::fromLatin1(operation), "text", t);
    // The shown text must always follow from the raw text through FormatValText, so no operation
    // may change one without the other.
    MIVO_FUZZ_CHECK(m.valText() == m.FormatValText(t), "operation", QString::fromLatin1(operation), "text", t,
                    "valText", m.valText());
    // The selection is all of the shown text or nothing, and lies within it.
    MIVO_FUZZ_CHECK(m.selStart() == 0 && (m.selLength() == 0 || m.selLength() == m.valText().size()), "operation",
                    QString::fromLatin1(operation), "valText", m.valText(), "selLength",
                    QString::number(m.selLength()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    NumTextModel m;
    StringClipboard clipboard;
    m.setClipboard(&clipboard);
    // Step 27's input-width function captures this by reference, so the model reads whatever value
    // was last drawn there, for as long as the loop runs.
    int inputWidth = 100;
    int beeps = 0;
    m.setBeepHandler([&beeps] { ++beeps; });

    // At most 256 operations per input, and the loop ends early once the bytes run out.
    for (int step = 0; step < 256 && input.remaining_bytes() > 0; ++step) {
        // key stays null unless a typing operation sets it; the check after the switch then
        // requires the Input call to have left it null.
        QChar key;
        const char *operation = "";
        // Values 9 to 11 all type a digit, so a digit is three times as likely as any other single
        // operation.
        switch (input.ConsumeIntegralInRange<int>(0, 27)) {
        case 0: operation = "setText"; m.setText(someText(input)); break;
        case 1: operation = "setIntegerLength"; m.setIntegerLength(someLength(input)); break;
        case 2: operation = "setDecimalLength"; m.setDecimalLength(someLength(input)); break;
        case 3: operation = "setMinus"; m.setMinus(input.ConsumeBool()); break;
        case 4: operation = "setComma"; m.setComma(input.ConsumeBool()); break;
        case 5: operation = "setDecimalFixed"; m.setDecimalFixed(input.ConsumeBool()); break;
        case 6: operation = "setLeftMark"; m.setLeftMark(someText(input)); break;
        case 7: operation = "setRightMark"; m.setRightMark(someText(input)); break;
        case 8: operation = "setReadOnly"; m.setReadOnly(input.ConsumeBool()); break;
        case 9:
        case 10:
        case 11:
            operation = "InputDigit";
            // '0' plus 0 to 9 gives a digit; a drawn 7 gives '7'.
            key = QChar(char16_t(u'0' + input.ConsumeIntegralInRange<int>(0, 9)));
            m.InputDigit(key);
            break;
        case 12: operation = "InputPoint"; key = u'.'; m.InputPoint(key); break;
        case 13: operation = "InputMinus"; key = u'-'; m.InputMinus(key); break;
        case 14: operation = "DeleteLastChar"; m.DeleteLastChar(); break;
        case 15: operation = "Clear"; m.Clear(); break;
        case 16: operation = "ClearSelection"; m.ClearSelection(); break;
        case 17: operation = "SelectAll"; m.SelectAll(); break;
        case 18: operation = "ClearSelect"; m.ClearSelect(); break;
        case 19: operation = "SaveUndo"; m.SaveUndo(); break;
        case 20: operation = "Undo"; m.Undo(); break;
        case 21: operation = "ClearUndo"; m.ClearUndo(); break;
        case 22: operation = "CopyToClipboard"; m.CopyToClipboard(); break;
        case 23: operation = "CutToClipboard"; m.CutToClipboard(); break;
        case 24: operation = "PasteFromClipboard"; m.PasteFromClipboard(); break;
        case 25:
            operation = "clipboard";
            // Filling or emptying the clipboard between operations lets paste meet text, no text
            // and stale text.
            if (input.ConsumeBool())
                clipboard.setClipboardText(someText(input));
            else
                clipboard.clear();
            break;
        case 26:
            operation = "ClearLoneSign";
            m.ClearLoneSign();
            break;
        case 27: {
            // The control's seams: a text width of a few pixels a character, or none at all.
            operation = "widths";
            if (input.ConsumeBool()) {
                // Widths count UTF-16 units: "12.5" at 8 per character measures 32; the input
                // width can be -1, and either can be zero.
                const int perCharacter = input.ConsumeIntegralInRange<int>(0, 12);
                inputWidth = input.ConsumeIntegralInRange<int>(-1, 400);
                m.setTextWidthFunction([perCharacter](const QString &s) { return int(s.size()) * perCharacter; });
                m.setInputWidthFunction([&inputWidth] { return inputWidth; });
                // These settings are read before GetCaretOffset, so the check after it proves that
                // measuring the caret alters none of them.
                const int decimals = m.decimalLength();
                const bool fixed = m.decimalFixed();
                const QString right = m.rightMark();
                MIVO_FUZZ_CHECK(m.GetCaretOffset(m.text()) >= 0, "text", m.text());
                MIVO_FUZZ_CHECK(m.decimalLength() == decimals && m.decimalFixed() == fixed && m.rightMark() == right,
                                "text", m.text());
            } else {
                // Empty functions remove the measures set above, so later steps run without them
                // again.
                m.setTextWidthFunction({});
                m.setInputWidthFunction({});
            }
            break;
        }
        }
        // A typed character is always dealt with, accepted or refused.
        MIVO_FUZZ_CHECK(key.isNull(), "operation", QString::fromLatin1(operation), "text", m.text());
        // Invariants are checked after every step, including settings and clipboard steps that
        // leave the text alone.
        checkInvariants(m, operation);
    }
    // libFuzzer treats 0 as the normal result; findings come from the checks, not from this value.
    return 0;
}

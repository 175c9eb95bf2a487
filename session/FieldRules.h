#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace mivo {

// How the input method behaves while a field has the focus.
enum class InputMode {
    Keep,      // on, keeping the conversion mode the user had
    Off,       // off, and the user cannot switch it on
    Hiragana,  // on, in hiragana
};

// What the main window's keyboard does in one control, by the control's name.
struct FieldRule {
    QLatin1StringView name;
    int typingLimit = 0;          // characters the user may type; 0 for no limit
    InputMode inputMode = InputMode::Keep;
    QString guidance = {};        // shown in the guidance line on entry; empty for none
    bool keys = false;            // F2, F11, Up and Enter act here (and a typed Enter is dropped)
    bool upMoves = true;          // with keys: Up goes to the previous control
    bool enterMoves = true;       // with keys: Enter goes to the next control
    bool digitsOnly = false;      // only 0-9 and backspace may be typed
};

class FieldRules {
public:
    // The rule of a control, or nullptr for one without any.
    static const FieldRule *find(QStringView name);
    // The keyboard's cycle through the window, first to last.
    static const QList<QLatin1StringView> &focusOrder();
    // From the control named from, step (+1 or -1) through the cycle to the first control that
    // canTakeFocus accepts (hidden and disabled ones are refused there). A control outside the
    // cycle starts from its beginning. Empty when no control qualifies.
    static QString neighbour(QStringView from, int step, const std::function<bool(const QString &)> &canTakeFocus);
    // The typed-character filter of the first two delivery-date fields.
    static bool passesDigitFilter(QStringView typed);

    static QString memoGuidance();
    // The note under the memo in the extended mode. It names the lines the transfer works on,
    // as the memo's guidance does; the window's own note names more than are ever read.
    static QString extendedMemoCaption();
    // The status bar shows two blanks and nothing else.
    static QString statusText() { return QStringLiteral("  "); }
};

} // namespace mivo

#pragma once

#include "session/FieldRules.h"

class QWidget;

namespace mivo {

// The input method's state per field, as far as the desktop lets a program set it.
// Off: the hints fcitx5 honours plus no input method for the widget (either alone was not
// enough on Debian 12 with fcitx5 and mozc). Hiragana: ask fcitx5 over the session bus to
// switch on as the field takes the focus (mozc starts in hiragana); IBus has no such call.
// Keep: nothing.
class InputModeSwitch {
public:
    static void prepare(QWidget *field, InputMode mode);
    // Called as a field takes the focus.
    static void entered(InputMode mode);
};

} // namespace mivo

#pragma once

namespace mivo {

// The program's boxes on the screen: caption "◇mivo_Zelbra", "はい(&Y)" and "いいえ(&N)" with
// はい the default and Esc for いいえ, "OK" for a notice; questions and notices without an icon,
// errors with the error icon. Installed once at start.
class MessageBoxPresenter {
public:
    static void install();
};

} // namespace mivo

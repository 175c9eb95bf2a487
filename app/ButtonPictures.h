#pragma once

#include <QIcon>

namespace mivo {

// The small pictures of the window's picture buttons, drawn here rather than looked up in the
// desktop's icon theme: the lookup walks the theme's folders and cost a visible part of the
// start-up, and drawn pictures stay sharp at any display scale.
class ButtonPictures {
public:
    enum class Kind { Transfer, Clear, Help, Save, Mail };
    static QIcon icon(Kind kind);
};

} // namespace mivo

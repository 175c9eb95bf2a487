#pragma once

#include <QIcon>

namespace mivo {

// The window's icon, the menu entry's picture drawn with a painter: loading the SVG would pull
// Qt's SVG module and the image plugins into every start. Sizes of 48 px and below take the
// simpler picture the package installs for them.
class WindowIcon {
public:
    static QIcon icon();
};

} // namespace mivo

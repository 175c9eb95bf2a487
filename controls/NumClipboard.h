#pragma once

#include <QString>

namespace mivo {

// The clipboard as the numeric edit sees it: plain text only. The widget answers it from the
// system clipboard; tests answer it from a string, so the model never needs a Gui header.
class NumClipboard {
public:
    virtual ~NumClipboard() = default;
    virtual bool clipboardHasText() const = 0;
    virtual QString clipboardText() const = 0;
    virtual void setClipboardText(const QString &text) = 0;
};

} // namespace mivo

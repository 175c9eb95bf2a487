#pragma once

namespace mivo {

// The slip and the window ask for the Windows faces by name; on this system those names map to
// metric-compatible faces (IPA for Mincho and Gothic, DejaVu for Lucida Sans Unicode).
// Call once, after the Gui application exists and before any text is measured or drawn.
void installFontSubstitutes();

} // namespace mivo

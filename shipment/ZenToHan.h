#pragma once

#include <QString>

namespace mivo {

// Full-width to half-width: the ASCII forms, the full-width blank, katakana (voiced and
// semi-voiced ones split into base and mark) and Japanese punctuation. Everything else stays.
// The result is cut after 256 characters. Applying it twice changes nothing more.
QString ZenToHan(const QString &text);

} // namespace mivo

#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace mivo {

// A postal code as people type it: seven digits, half- or full-width, with or without the
// hyphen after the third.
class PostalCode {
public:
    // The code as a number, or nothing for text that is no postal code (letters, another
    // number of digits, an empty field).
    static std::optional<quint32> parse(QStringView text);
    // "100-0001".
    static QString format(quint32 code);
    // "1000001", as the data and the JSON write it.
    static QString digits(quint32 code);
};

} // namespace mivo

#pragma once

#include <QString>
#include <QStringList>

namespace mivo {

// The text of F1 「ヘルプ」 in the extended mode: the keys, the version, the licences, and where
// the program keeps its files.
class ExtendedHelp {
public:
    static QString caption() { return QStringLiteral("ヘルプ"); }
    // keys: one line per function key in use beyond F2 and F11, such as "F3　住所検索 …".
    static QString text(const QString &version, const QString &startDir, const QString &postalTable,
                        const QStringList &keys);
};

} // namespace mivo

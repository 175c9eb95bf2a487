#pragma once

#include "orders/ColumnMap.h"

#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <span>

namespace mivo {

// Column maps shipped with the program for the shop platforms' own order exports, chosen by
// name, so that a shop owner picks a platform instead of writing a map.
class OrderPresets {
public:
    struct Preset {
        QLatin1StringView name;
        const char *title;  // the platform and its export, as the window names them (UTF-8)
        // False while the column names are taken from the platform's description alone and no
        // real export has been seen; the list says so.
        bool confirmed;
        const char *note;  // why unconfirmed, or what to know (UTF-8); may be empty
        const char *json;  // the map (ColumnMap's composing form)
    };

    // A platform known to have an order export that no preset reads yet.
    struct Pending {
        QLatin1StringView name;
        const char *title;  // UTF-8
        const char *note;   // what is missing (UTF-8)
    };

    static std::span<const Preset> all();
    static std::span<const Pending> pending();
    static const Pending *findPending(QStringView name);
    // The title with 未対応 (not yet available).
    static QString shownTitle(const Pending &pending);
    // The title as the lists show it: an unconfirmed preset says so.
    static QString shownTitle(const Preset &preset);
    static const Preset *find(QStringView name);
    // The preset's map, named "preset NAME" for messages; nullopt for an unknown name.
    static std::optional<ColumnMap> load(QStringView name);
    // One line per preset, as mivo_tool batch --list-presets shows them, then the pending ones.
    static QString listing();
};

} // namespace mivo

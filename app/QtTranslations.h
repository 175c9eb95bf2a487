#pragma once

namespace mivo {

// Qt's own words (the buttons of its dialogs, the entry fields' right-click menu, the calendar)
// in Japanese, whatever the desktop's language: every other word of the program is Japanese.
class QtTranslations {
public:
    // Loads Qt's Japanese catalogue into the running application and makes Japanese the default
    // locale; answers whether the catalogue was found. Without it Qt's words stay English and
    // the program works on.
    static bool install();
};

} // namespace mivo

#pragma once

#include <QString>

namespace mivo {

// The maker's support: its mail address and web page are settings of the program, kept here
// and nowhere else.
class SupportLinks {
public:
    static QString mailAddress();
    static QString webPage();

    // The new message the mail button opens: the subject goes as it is (the desktop's handler
    // encodes what it must), and the empty cc and bcc with the final "&" stay.
    static QString mailUrl();

    // BitBtn_SendMailClick and BitBtn_WebHelpClick: hand the address to the desktop. Where
    // no mail program or browser is set up, a notice gives the address instead, so the user
    // can copy it rather than wonder why nothing happened.
    static void BitBtn_SendMailClick();
    static void BitBtn_WebHelpClick();
    static QString noMailProgramNotice();
    static QString noBrowserNotice();
};

} // namespace mivo

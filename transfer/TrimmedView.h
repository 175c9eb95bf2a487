#pragma once

#include <QStringView>

namespace mivo {

// The system's trimming rule (every character up to U+0020 goes from both ends) as a view, for
// the places where a huge pasted line must not be copied just to be trimmed.
inline QStringView trimmedView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace mivo

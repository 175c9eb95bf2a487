#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

// A broken property aborts the run, so libFuzzer keeps the input as a crash; the message says
// which property and shows the values involved.
#define MIVO_FUZZ_CHECK(condition, ...)                                                    \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__,      \
                         #condition);                                                      \
            mivo::fuzz::explain(__VA_ARGS__);                                              \
            std::abort();                                                                  \
        }                                                                                  \
    } while (false)

namespace mivo::fuzz {

inline void explainOne(const char *name, const QString &value)
{
    std::fprintf(stderr, "  %s = \"%s\"\n", name,
                 value.toUtf8().toPercentEncoding(" !\"#$&'()*+,-./:;<=>?@[]^_`{|}~").constData());
}

inline void explainOne(const char *name, const QByteArray &value)
{
    std::fprintf(stderr, "  %s = %s\n", name, value.toHex(' ').constData());
}

inline void explain() {}

template <typename T, typename... Rest>
void explain(const char *name, const T &value, const Rest &...rest)
{
    explainOne(name, value);
    explain(rest...);
}

// The input read as UTF-16 code units in the machine's order, so lone surrogates and every
// other code unit are reachable.
inline QString utf16(const unsigned char *data, size_t size)
{
    return QString(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
}

} // namespace mivo::fuzz

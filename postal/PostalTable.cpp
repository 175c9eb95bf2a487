/*
 * Builds the compact postal table file from entries and reads it back for lookups. build sorts the
 * entries by code, stores each distinct string once in a pool, numbers each prefecture-and-city
 * pair, and counts rows per three-digit bucket into a prefix-sum index. It then writes the header
 * and sections, filling in the header offsets as each section is placed. fromBytes keeps the bytes
 * and runs check, which validates the header, every section's bounds and alignment, the bucket
 * index and every row. lookup can then read without further checks: it finds the code's bucket,
 * then binary-searches the last four digits.
 */
#include "postal/PostalTable.h"

#include "postal/PostalCode.h"
#include "platform/Exceptions.h"
#include "platform/FileIo.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace mivo {

namespace {

constexpr char kMagic[8] = {'M', 'I', 'V', 'O', 'P', 'O', 'S', 'T'};
constexpr qsizetype kHeaderSize = 64;
// The index stores kBuckets + 1 starts, so bucket b spans from start b up to start b + 1.
constexpr quint32 kBuckets = 1000;  // by the code's first three digits
// Set on an extras reference when the text is an office name rather than a note.
constexpr quint32 kOfficeBit = 0x80000000u;
// Far above the data (under 150,000 rows, 2,000 cities); a header claiming more is damaged.
constexpr quint32 kMaxEntries = 4'000'000;
// City numbers are stored as 16-bit values.
constexpr quint32 kMaxCities = 65'535;

// Header fields, as byte offsets.
enum : qsizetype {
    hVersion = 8,
    hFileSize = 12,
    hEntryCount = 16,
    hCityCount = 20,
    hPoolUnits = 24,
    hBuckets = 28,
    hLow = 32,
    hCityIds = 36,
    hTowns = 40,
    hExtras = 44,
    hCities = 48,
    hPool = 52,
};

class Writer {
public:
    void u16(quint16 v)
    {
        const quint16 le = qToLittleEndian(v);
        m_bytes.append(reinterpret_cast<const char *>(&le), 2);
    }
    void u32(quint32 v)
    {
        const quint32 le = qToLittleEndian(v);
        m_bytes.append(reinterpret_cast<const char *>(&le), 4);
    }
    // Overwrites four bytes that were already written. build uses it to fill header fields once
    // their sections' offsets are known.
    void put32(qsizetype at, quint32 v)
    {
        const quint32 le = qToLittleEndian(v);
        std::memcpy(m_bytes.data() + at, &le, 4);
    }
    void align4()
    {
        while (m_bytes.size() % 4)
            m_bytes.append('\0');
    }
    qsizetype size() const { return m_bytes.size(); }
    QByteArray &bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The strings, each once: the length, then the UTF-16 code units. Reference 0 is "".
class Pool {
public:
    // Unit 0 is a zero length, so reference 0 reads as the empty string without an entry of its
    // own.
    Pool() { m_units.append(0); }
    quint32 add(const QString &text)
    {
        if (text.isEmpty())
            return 0;
        const auto found = m_refs.constFind(text);
        if (found != m_refs.cend())
            return *found;
        // A reference is the index of the string's length unit. For example, "abc" added first
        // gets 1 and occupies units 1 to 4, so the next new string gets 5.
        const quint32 ref = quint32(m_units.size());
        // No field of the data comes near; a longer one is cut rather than wrapped.
        const QString kept = text.left(0xFFFF);
        m_units.append(quint16(kept.size()));
        for (QChar c : kept)
            m_units.append(c.unicode());
        m_refs.insert(text, ref);
        return ref;
    }
    const QList<quint16> &units() const { return m_units; }

private:
    QList<quint16> m_units;
    QHash<QString, quint32> m_refs;
};

} // namespace

PostalTable::~PostalTable() = default;

quint32 PostalTable::u32(qsizetype offset) const { return qFromLittleEndian<quint32>(m_data + offset); }
quint16 PostalTable::u16(qsizetype offset) const { return qFromLittleEndian<quint16>(m_data + offset); }

QByteArray PostalTable::build(std::vector<PostalEntry> entries)
{
    // The sort is stable, so rows sharing a code keep the data's order, and lookup returns them in
    // that order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PostalEntry &a, const PostalEntry &b) { return a.code < b.code; });
    Pool pool;
    QHash<QPair<QString, QString>, quint16> cityIds;
    QList<QPair<quint32, quint32>> cities;
    QList<quint16> low, cityOf;
    QList<quint32> towns, extras, buckets(kBuckets + 1, 0);
    for (const PostalEntry &e : entries) {
        // Codes over seven digits have no bucket, so they are left out.
        if (e.code > 9'999'999)
            continue;
        const QPair<QString, QString> key(e.prefecture, e.city);
        auto id = cityIds.constFind(key);
        if (id == cityIds.cend()) {
            id = cityIds.insert(key, quint16(cities.size()));
            cities.append({pool.add(e.prefecture), pool.add(e.city)});
        }
        // Each row is counted one slot ahead, so after the prefix sum slot b holds bucket b's
        // first row. Codes 0010000 and 0020000 count into slots 2 and 3, which gives starts 0, 0,
        // 1, 2, 2 and so on.
        ++buckets[e.code / 10000 + 1];
        low.append(quint16(e.code % 10000));
        cityOf.append(*id);
        towns.append(pool.add(e.town));
        extras.append(e.office.isEmpty() ? pool.add(e.note) : (pool.add(e.office) | kOfficeBit));
    }
    for (quint32 b = 1; b <= kBuckets; ++b)
        buckets[b] += buckets[b - 1];

    Writer w;
    w.bytes().append(kMagic, 8);
    // The header starts zero-filled; each field is filled in by put32 once it is known.
    w.bytes().append(kHeaderSize - 8, '\0');
    w.put32(hVersion, kVersion);
    w.put32(hEntryCount, quint32(low.size()));
    w.put32(hCityCount, quint32(cities.size()));
    w.put32(hPoolUnits, quint32(pool.units().size()));
    // The four-byte sections come first and the two-byte ones after. Since the header is 64 bytes,
    // every section then lands on its own alignment without padding.
    w.put32(hBuckets, quint32(w.size()));
    for (quint32 b : buckets)
        w.u32(b);
    w.put32(hTowns, quint32(w.size()));
    for (quint32 t : towns)
        w.u32(t);
    w.put32(hExtras, quint32(w.size()));
    for (quint32 x : extras)
        w.u32(x);
    w.put32(hCities, quint32(w.size()));
    for (const auto &c : cities) {
        w.u32(c.first);
        w.u32(c.second);
    }
    w.put32(hLow, quint32(w.size()));
    for (quint16 l : low)
        w.u16(l);
    w.put32(hCityIds, quint32(w.size()));
    for (quint16 c : cityOf)
        w.u16(c);
    w.put32(hPool, quint32(w.size()));
    for (quint16 u : pool.units())
        w.u16(u);
    // Pads the pool so the file size is a multiple of four.
    w.align4();
    w.put32(hFileSize, quint32(w.size()));
    return w.bytes();
}

std::unique_ptr<PostalTable> PostalTable::open(const QString &path)
{
    // A missing file answers nullptr rather than an error.
    const std::optional<QByteArray> bytes = FileIo::readTrustedIfExists(path, kMaxFileSize);
    if (!bytes)
        return nullptr;
    try {
        return fromBytes(*bytes);
    } catch (const Exception &e) {
        throw EInOutError(FileIo::readErrorText(path, e.message()));
    }
}

std::unique_ptr<PostalTable> PostalTable::fromBytes(const QByteArray &bytes)
{
    std::unique_ptr<PostalTable> table(new PostalTable);
    table->m_bytes = bytes;
    // m_data points into the table's own m_bytes, so it must be set after that assignment.
    table->m_data = reinterpret_cast<const uchar *>(table->m_bytes.constData());
    table->m_size = table->m_bytes.size();
    table->check();
    return table;
}

bool PostalTable::soundString(quint32 ref) const
{
    // The length unit at ref and the text after it must both lie inside the pool. The sum is done
    // in 64 bits so a large length cannot wrap. For example, with 5 units, ref 1 and length 3 give
    // 1 + 1 + 3 = 5, which is sound.
    if (ref >= m_poolUnits)
        return false;
    const quint32 length = u16(m_pool + qsizetype(ref) * 2);
    return length <= quint32(kMaxFieldLength) && quint64(ref) + 1 + length <= m_poolUnits;
}

void PostalTable::check()
{
    const auto refuse = [](const QString &why) { return EInOutError(why); };
    if (m_size == 0)
        throw refuse(QStringLiteral("郵便番号データのファイルが空です"));
    if (m_size < kHeaderSize || std::memcmp(m_data, kMagic, 8) != 0)
        throw refuse(QStringLiteral("郵便番号データのファイルではありません"));
    if (u32(hVersion) != kVersion)
        throw refuse(QStringLiteral("この版の郵便番号データではありません (版 %1)").arg(u32(hVersion)));
    if (qsizetype(u32(hFileSize)) != m_size)
        throw refuse(QStringLiteral("郵便番号データの長さが合いません (途中で切れているか、壊れています)"));
    m_entryCount = u32(hEntryCount);
    m_cityCount = u32(hCityCount);
    m_poolUnits = u32(hPoolUnits);
    if (m_entryCount > kMaxEntries || m_cityCount > kMaxCities || m_poolUnits == 0)
        throw refuse(QStringLiteral("郵便番号データの見出しが壊れています"));
    // Each part must lie whole inside the file, on its own alignment.
    const auto section = [&](qsizetype field, quint64 bytes, int align, qsizetype &at) {
        const quint64 offset = u32(field);
        if (offset < quint64(kHeaderSize) || offset % align || offset + bytes > quint64(m_size))
            return false;
        at = qsizetype(offset);
        return true;
    };
    if (!section(hBuckets, (kBuckets + 1) * 4ull, 4, m_buckets) || !section(hLow, m_entryCount * 2ull, 2, m_low)
        || !section(hCityIds, m_entryCount * 2ull, 2, m_cityIds) || !section(hTowns, m_entryCount * 4ull, 4, m_towns)
        || !section(hExtras, m_entryCount * 4ull, 4, m_extras) || !section(hCities, m_cityCount * 8ull, 4, m_cities)
        || !section(hPool, m_poolUnits * 2ull, 2, m_pool))
        throw refuse(QStringLiteral("郵便番号データの区画が壊れています"));
    const QString damagedIndex = QStringLiteral("郵便番号データの索引が壊れています");
    quint32 previous = 0;
    // The starts must begin at 0, never decrease, and end at the entry count. A lookup takes its
    // row range from them unchecked.
    for (quint32 b = 0; b <= kBuckets; ++b) {
        const quint32 start = u32(m_buckets + b * 4);
        if (start < previous || start > m_entryCount || (b == 0 && start != 0))
            throw refuse(damagedIndex);
        previous = start;
    }
    if (previous != m_entryCount)
        throw refuse(damagedIndex);
    for (quint32 c = 0; c < m_cityCount; ++c) {
        if (!soundString(u32(m_cities + qsizetype(c) * 8)) || !soundString(u32(m_cities + qsizetype(c) * 8 + 4)))
            throw refuse(QStringLiteral("郵便番号データの市区町村 %1 番が壊れているか、%2 文字を超えています")
                             .arg(c)
                             .arg(kMaxFieldLength));
    }
    // Every row once, so that a lookup may trust its rows: in order within their thousand (the
    // search relies on it), at most kMaxRowsPerCode for one code, every text in the pool.
    for (quint32 b = 0; b < kBuckets; ++b) {
        const quint32 end = u32(m_buckets + (b + 1) * 4);
        int run = 0;
        quint32 last = 0;
        // Rows are checked per bucket, so their order is only required within a bucket, which is
        // where the binary search runs.
        for (quint32 i = u32(m_buckets + b * 4); i < end; ++i) {
            const quint32 low = u16(m_low + qsizetype(i) * 2);
            // The code is formatted only if a message needs it.
            const auto code = [&] { return PostalCode::format(b * 10000 + low); };
            if (low > 9999 || (run > 0 && low < last))
                throw refuse(QStringLiteral("郵便番号データの並びが壊れています (%1 番目の行)").arg(i));
            // run counts consecutive rows with the same last four digits. For example, 5, 5, 7
            // give runs 1, 2, 1.
            run = run > 0 && low == last ? run + 1 : 1;
            last = low;
            if (run > kMaxRowsPerCode)
                throw refuse(QStringLiteral("郵便番号 %1 の行が %2 を超えています").arg(code()).arg(kMaxRowsPerCode));
            // The office bit is masked off before the reference is checked, as lookup masks it
            // before reading.
            if (u16(m_cityIds + qsizetype(i) * 2) >= m_cityCount || !soundString(u32(m_towns + qsizetype(i) * 4))
                || !soundString(u32(m_extras + qsizetype(i) * 4) & ~kOfficeBit))
                throw refuse(QStringLiteral("郵便番号 %1 の行が壊れているか、%2 文字を超える項目があります")
                                 .arg(code())
                                 .arg(kMaxFieldLength));
        }
    }
}

// The reference was checked at opening (soundString).
QString PostalTable::string(quint32 ref) const
{
    // ref must be one that soundString accepted; nothing is checked here.
    const quint32 length = u16(m_pool + qsizetype(ref) * 2);
    QString text(length, Qt::Uninitialized);
    const uchar *units = m_data + m_pool + (qsizetype(ref) + 1) * 2;
    // On a little-endian host the pool's units match QChar's layout and are copied directly;
    // otherwise each unit is converted.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        std::memcpy(text.data(), units, length * 2);
    } else {
        for (quint32 i = 0; i < length; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(units + i * 2));
    }
    return text;
}

std::vector<PostalEntry> PostalTable::lookup(quint32 code) const
{
    std::vector<PostalEntry> found;
    // Codes over seven digits would index past the bucket starts.
    if (code > 9'999'999)
        return found;
    const quint32 bucket = code / 10000;
    const quint16 low = quint16(code % 10000);
    quint32 first = u32(m_buckets + bucket * 4);
    quint32 last = u32(m_buckets + (bucket + 1) * 4);
    // Binary search on the last four digits within the thousand.
    while (first < last) {
        // This finds the lower bound: first ends on the first row whose last four digits are not
        // below the target, or on the bucket's end.
        const quint32 mid = first + (last - first) / 2;
        if (u16(m_low + qsizetype(mid) * 2) < low)
            first = mid + 1;
        else
            last = mid;
    }
    // The bucket's end is read again because last was narrowed by the search.
    const quint32 end = u32(m_buckets + (bucket + 1) * 4);
    // Rows of one code are adjacent after the search, and check limits them to kMaxRowsPerCode.
    for (quint32 i = first; i < end && u16(m_low + qsizetype(i) * 2) == low; ++i) {
        PostalEntry e;
        e.code = code;
        const quint16 city = u16(m_cityIds + qsizetype(i) * 2);
        e.prefecture = string(u32(m_cities + qsizetype(city) * 8));
        e.city = string(u32(m_cities + qsizetype(city) * 8 + 4));
        e.town = string(u32(m_towns + qsizetype(i) * 4));
        const quint32 extra = u32(m_extras + qsizetype(i) * 4);
        (extra & kOfficeBit ? e.office : e.note) = string(extra & ~kOfficeBit);
        found.push_back(std::move(e));
    }
    return found;
}

} // namespace mivo

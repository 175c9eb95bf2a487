// The postal table and the zip reader on any bytes: a table that opens answers every lookup
// with entries of the code asked, within the table's bounds, and never reads outside its bytes; an archive gives its
// member or a reason, never more than the member bound.
#include "FuzzCheck.h"

#include "postal/PostalTable.h"
#include "formats/ZipArchive.h"
#include "platform/Exceptions.h"

#include <cstdint>

using namespace mivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const auto table = PostalTable::fromBytes(bytes);
        // The codes the seeds hold, both ends of the range and a few between.
        for (quint32 code : {0u, 1000001u, 4980000u, 791571u, 5220317u, 9999999u, 10000000u}) {
            const std::vector<PostalEntry> entries = table->lookup(code);
            MIVO_FUZZ_CHECK(entries.size() <= size_t(PostalTable::kMaxRowsPerCode), "table rows", bytes);
            for (const PostalEntry &entry : entries) {
                MIVO_FUZZ_CHECK(entry.code == code, "table", bytes);
                for (const QString *field : {&entry.prefecture, &entry.city, &entry.town, &entry.note, &entry.office})
                    MIVO_FUZZ_CHECK(field->size() <= PostalTable::kMaxFieldLength, "table field", bytes);
            }
        }
    } catch (const Exception &) {
        // A refused table: what it should do.
    }
    ZipArchive zip(bytes, QStringLiteral("fuzz.zip"));
    const std::optional<QByteArray> member = zip.read(QStringLiteral("utf_ken_all.csv"));
    MIVO_FUZZ_CHECK(member ? member->size() <= ZipArchive::kMaxMember : !zip.error().isEmpty(), "zip", bytes);
    return 0;
}

#pragma once

#include <QLatin1String>

namespace mivo {

// What the window and the print helper say to each other, spelled here and nowhere else: the
// window is one program and the helper another, installed beside it, and a word that changes
// on one side only would be misread on the other without a compiler to notice.
//
// A run's arguments are a verb and its values:
//
//   list | describe QUEUE | media QUEUE WIDTH_MM HEIGHT_MM | paper QUEUE
//   submit QUEUE FILE TITLE [OPTION=VALUE]... | job-state QUEUE JOB_ID | stopped QUEUE
//
// FILE is the file name's bytes, percent-encoded. The helper answers with two lines of JSON,
// each an object that carries the version:
//
//   {"protocol": N, "server": NAME}                 before the service is asked anything
//   {"protocol": N, "answer": VALUE}                or
//   {"protocol": N, "error": {"type": T, "message": M}}
//
// The listing's answer may bring {"described": {"queue": Q, "description": D}}. The values
// themselves are written by PrintServiceJson, which both sides share.
class PrintHelperProtocol {
public:
    // One more whenever a verb, its values or an answer changes shape: a window and a helper
    // of two different builds (an update that replaced one of them) then tell each other apart
    // rather than misread each other. 1 was the protocol before answers carried a version.
    static constexpr int kVersion = 2;

    // The verbs.
    static constexpr QLatin1String kList{"list"};
    static constexpr QLatin1String kDescribe{"describe"};
    static constexpr QLatin1String kMedia{"media"};
    static constexpr QLatin1String kPaper{"paper"};
    static constexpr QLatin1String kSubmit{"submit"};
    static constexpr QLatin1String kJobState{"job-state"};
    static constexpr QLatin1String kStopped{"stopped"};

    // The members of the answer lines.
    static constexpr QLatin1String kProtocol{"protocol"};
    static constexpr QLatin1String kServer{"server"};
    static constexpr QLatin1String kAnswer{"answer"};
    static constexpr QLatin1String kError{"error"};
    static constexpr QLatin1String kErrorType{"type"};
    static constexpr QLatin1String kErrorMessage{"message"};
    static constexpr QLatin1String kDescribed{"described"};
    static constexpr QLatin1String kDescribedQueue{"queue"};
    static constexpr QLatin1String kDescribedDescription{"description"};
};

} // namespace mivo

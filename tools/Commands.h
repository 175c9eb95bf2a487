#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace mivo::tool {

// Each command reads standard input and the arguments after its name, and returns the exit code.
int runBatch(const QStringList &args);
int runCalibrate(const QStringList &args);
int runJournal(const QStringList &args);
int runLayout(const QStringList &args);
int runPreview(const QStringList &args);
int runPostal(const QStringList &args);
int runPrint(const QStringList &args);
// Its argument is a file name, kept as the bytes it was given.
int runSettings(const QList<QByteArray> &args);
int runSlipNumber(const QStringList &args);
int runTransfer(const QStringList &args);

} // namespace mivo::tool

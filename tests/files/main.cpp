/*
 * Builds one test object per class through the factory functions each test file defines, runs them
 * in turn under one QCoreApplication, and exits with the number of classes that had any failure.
 */
#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <vector>

std::unique_ptr<QObject> makeTestCp932Codec();
std::unique_ptr<QObject> makeTestProfileFile();
std::unique_ptr<QObject> makeTestSettingsFile();
std::unique_ptr<QObject> makeTestSenderProfiles();
std::unique_ptr<QObject> makeTestPrinterRegistration();
std::unique_ptr<QObject> makeTestFileIo();
std::unique_ptr<QObject> makeTestStartFolder();

// One executable for the files area; every class runs even when an earlier one fails.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(makeTestCp932Codec());
    tests.push_back(makeTestProfileFile());
    tests.push_back(makeTestSettingsFile());
    tests.push_back(makeTestSenderProfiles());
    tests.push_back(makeTestPrinterRegistration());
    tests.push_back(makeTestFileIo());
    tests.push_back(makeTestStartFolder());
    // Counts failing classes, not failing test functions: a nonzero result from qExec adds just
    // one, so the exit code is zero only when every class passed.
    int failed = 0;
    for (const auto &test : tests)
        failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
    return failed;
}

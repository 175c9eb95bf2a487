#pragma once

#include "platform/MessageBox.h"

#include <QTest>

namespace mivo::testing {

// A message-box script that ends unsatisfied fails the running test instead of aborting.
inline void failTestOnBoxScript()
{
    MessageBox::Script::setFailureHandler(
        [](const QString &report) { QTest::qFail(qPrintable(u"message boxes: "_qs + report), __FILE__, __LINE__); });
}

} // namespace mivo::testing

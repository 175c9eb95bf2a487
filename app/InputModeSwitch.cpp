#include "app/InputModeSwitch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QWidget>

namespace mivo {

void InputModeSwitch::prepare(QWidget *field, InputMode mode)
{
    if (mode != InputMode::Off)
        return;
    // The echo mode stays normal: these hints only keep the input method from composing.
    field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void InputModeSwitch::entered(InputMode mode)
{
    if (mode != InputMode::Hiragana)
        return;
    // Without an address libdbus would try to start a bus through the X display; without a
    // screen there is no input method to switch.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || QGuiApplication::platformName() == u"offscreen")
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // IBus has no counterpart. Its public calls switch the engine for the whole session
    // (SetGlobalEngine), not a field's mode, and mozc's hiragana mode is a property of the input
    // context that Qt's IBus plugin keeps to itself; under IBus the user switches as usual.
    // Fire and forget: no answer is awaited, so a missing fcitx5 costs nothing.
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/controller"),
                                                       QStringLiteral("org.fcitx.Fcitx.Controller1"),
                                                       QStringLiteral("Activate"));
    call.setAutoStartService(false);
    bus.call(call, QDBus::NoBlock);
}

} // namespace mivo

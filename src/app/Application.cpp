/*
 * Wraps each event delivery in a try block, so an exception that escapes a handler becomes a
 * critical box over the active window.
 */
#include "app/Application.h"

#include "app/Dialogs.h"
#include "app/StringEntry.h"

#include <exception>

namespace pellucor::app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        Dialogs::critical(activeWindow(), QString::fromUtf8(e.what()));
    } catch (...) {
        Dialogs::critical(activeWindow(), EntryOr(lang::Message::UnknownError, "Unknown error"));
    }
    // Reached only after a catch, so the abandoned event counts as not handled.
    return false;
}

}  // namespace pellucor::app

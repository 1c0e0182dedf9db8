#pragma once
// Texts that more than one window shows, translated once here, and the translation of texts
// that GUI-free code marks with ZORODIV_TR_NOOP (platform/translatable.h) or puts together as a
// Message (platform/message.h).
#include "platform/message.h"

#include <QCoreApplication>
#include <QString>

#include <string>
#include <vector>

namespace zorodiv::texts {

inline QString no_controller() {
    return QCoreApplication::translate("zorodiv::texts", "No controller detected");
}
inline QString controller_style() {
    return QCoreApplication::translate("zorodiv::texts", "Controller Style");
}
inline QString detected_device() {
    return QCoreApplication::translate("zorodiv::texts", "Detected Device");
}
inline QString calibrate() {
    return QCoreApplication::translate("zorodiv::texts", "Calibrate");
}
inline QString refresh() {
    return QCoreApplication::translate("zorodiv::texts", "Refresh");
}
inline QString edit_hotspots() {
    return QCoreApplication::translate("zorodiv::texts", "Edit Hotspots");
}

// A fixed text of GUI-free code, marked there under `context`, in the user's language. A text
// the translation does not hold (or any without a translation) is shown as it stands.
inline QString translated(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
}
inline QString translated(const char* context, const std::string& text) {
    return QCoreApplication::translate(context, text.c_str());
}

namespace detail {
inline std::string translated_utf8(const Message& message) {
    if (message.is_plain() || message.empty()) return message.source();
    std::vector<std::string> values;
    values.reserve(message.args().size());
    for (const Message& value : message.args()) values.push_back(translated_utf8(value));
    const QString pattern = QCoreApplication::translate(message.context().c_str(), message.source().c_str());
    return Message::fill(pattern.toStdString(), values);
}
}  // namespace detail

// A text GUI-free code put together from parts, in the user's language: its template
// translated under its context, each place filled with its value, an inner message translated
// in the same way and a plain value as it stands. Without a translation this is
// message.text().
inline QString translated(const Message& message) {
    return QString::fromStdString(detail::translated_utf8(message));
}

}  // namespace zorodiv::texts

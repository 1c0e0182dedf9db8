#pragma once
// Texts that more than one window shows, translated once here, and the translation of texts
// that GUI-free code marks with ZORODIV_TR_NOOP (platform/translatable.h).
#include <QCoreApplication>
#include <QString>

#include <string>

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

// A text of GUI-free code, marked there under `context`, in the user's language. A text the
// translation does not hold (one put together from parts, or any without a translation) is
// shown as it stands.
inline QString translated(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
}
inline QString translated(const char* context, const std::string& text) {
    return QCoreApplication::translate(context, text.c_str());
}

}  // namespace zorodiv::texts

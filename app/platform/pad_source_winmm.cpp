// Game controllers through winmm's joystick service. The ids are winmm's joystick slots, which
// the driver fixes itself: a slot answers while a device is plugged into it.
#include "platform/joystick_text.h"
#include "platform/pad_source.h"

#ifndef NOMINMAX
#define NOMINMAX  // std::min, not the macro
#endif
#include <windows.h>
// mmsystem.h needs the types of windows.h.
#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace zorodiv::platform {
namespace {

static_assert(MAXPNAMELEN == MAX_PAD_NAME_UNITS + 1);

class WinmmPadSource final : public PadSource {
public:
    std::vector<PadInfo> list_devices() override {
        std::vector<PadInfo> devices;
        const UINT count = ::joyGetNumDevs();
        for (UINT id = 0; id < count; ++id) {
            JOYCAPSW caps{};
            if (::joyGetDevCapsW(id, &caps, sizeof caps) == JOYERR_NOERROR)
                devices.push_back(describe(id, caps));
        }
        return devices;
    }

    std::optional<PadState> read_state(int id) override {
        if (id < 0) return std::nullopt;
        JOYINFOEX info{};
        info.dwSize = sizeof info;
        info.dwFlags = JOY_RETURNALL;
        if (::joyGetPosEx(static_cast<UINT>(id), &info) != JOYERR_NOERROR) return std::nullopt;
        PadState state;
        state.axes = {info.dwXpos, info.dwYpos, info.dwZpos, info.dwRpos, info.dwUpos, info.dwVpos};
        state.buttons = info.dwButtons;
        state.pov = info.dwPOV;
        return state;
    }

    std::vector<PadEvent> take_device_events() override {
        // Reading every slot's caps goes to the driver (and the registry) for each of the 16
        // ids: once a second, not on every round of the main loop.
        const auto now = std::chrono::steady_clock::now();
        if (scanned_ && now - last_scan_ < std::chrono::seconds(1)) return {};
        scanned_ = true;
        last_scan_ = now;
        PadNames present;
        for (PadInfo& device : list_devices()) present.emplace(device.instance, std::move(device.name));
        return device_changes(std::exchange(announced_, present), present);
    }

private:
    static PadInfo describe(UINT id, const JOYCAPSW& caps) {
        PadInfo info;
        info.id = static_cast<int>(id);
        info.instance = id;
        info.name = utf16_field_to_utf8(reinterpret_cast<const char16_t*>(caps.szPname), MAXPNAMELEN);
        info.buttons = static_cast<int>(std::min<UINT>(caps.wNumButtons, MAX_PAD_BUTTONS));
        info.axes = static_cast<int>(std::min<UINT>(caps.wNumAxes, MAX_PAD_AXES));
        info.hats = (caps.wCaps & JOYCAPS_HASPOV) != 0 ? 1 : 0;
        info.axis_ranges = {AxisRange{caps.wXmin, caps.wXmax}, AxisRange{caps.wYmin, caps.wYmax},
                            AxisRange{caps.wZmin, caps.wZmax}, AxisRange{caps.wRmin, caps.wRmax},
                            AxisRange{caps.wUmin, caps.wUmax}, AxisRange{caps.wVmin, caps.wVmax}};
        info.identity.vendor = caps.wMid;
        info.identity.product = caps.wPid;
        return info;
    }

    PadNames announced_;  // by take_device_events
    bool scanned_ = false;
    std::chrono::steady_clock::time_point last_scan_;
};

}  // namespace

PadSource& system_pad_source() {
    static WinmmPadSource source;
    return source;
}

}  // namespace zorodiv::platform

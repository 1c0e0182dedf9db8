// Windows: the command strings go straight to winmm's MCI.
#include "platform/mci.h"

#include <windows.h>
// mmsystem.h needs the types of windows.h.
#include <mmsystem.h>

namespace zorodiv::platform::detail {

unsigned send_mci_command(const wchar_t* command, wchar_t* return_buffer, unsigned return_length,
                          void* hwnd) {
    return ::mciSendStringW(command, return_buffer, return_length, static_cast<HWND>(hwnd));
}

}  // namespace zorodiv::platform::detail

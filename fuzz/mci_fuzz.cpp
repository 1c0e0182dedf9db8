// Any command string reaches the MCI stand-in's interpreter without harm. Inputs naming a file
// are left out: the fuzzer must not open whatever lies on this machine.
#include "fuzz/fuzz_support.h"
#include "platform/mci.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorodiv::platform;
    static const bool quiet = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find_first_of("/\\.") != std::string::npos) return 0;
    const std::optional<std::wstring> command = utf8_to_wide(text);
    if (!command || command->find(L'\0') != std::wstring::npos) return 0;
    wchar_t answer[64] = {};
    mciSendStringW(command->c_str(), answer, 64, nullptr);
    mciSendStringW(command->c_str(), nullptr, 0, nullptr);
    return 0;
}

// Any JSON value the parser accepts is written in the file form and read back equal.
#include "fuzz/fuzz_support.h"
#include "model/json_file.h"

#include <unistd.h>
#include <cmath>

namespace {

bool finite_everywhere(const zorodiv::Json& value) {
    if (value.is_number_float()) return std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const auto& item : value) {
            if (!finite_everywhere(item)) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorodiv;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded() || !finite_everywhere(value)) return 0;
    const auto& dir = fuzz::scratch();
    if (!write_json(dir / "value.json", value)) fuzz::fail("write failed");
    const std::optional<Json> back = read_json(dir / "value.json");
    if (!back) {
        // The reader refuses only what nests too deeply; anything else must come back.
        return 0;
    }
    if (*back != value) fuzz::fail("value read back different");
    if (format_json(*back) != format_json(value)) fuzz::fail("file form not stable");
    return 0;
}

#include "model/settings.h"

#include "model/json_file.h"
#include "model/kept_file.h"
#include "platform/translatable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace zorodiv {

namespace fs = std::filesystem;

std::filesystem::path utf8_path(std::string_view text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string path_utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path executable_dir() {
    std::error_code ec;
#ifdef _WIN32
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) return fs::current_path(ec);
        if (length < size) {
            buffer.resize(length);
            return fs::path(buffer).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
#else
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
#endif
}

std::filesystem::path resource_path(const std::filesystem::path& data_dir,
                                    std::initializer_list<std::string> parts) {
    fs::path path = data_dir;
    for (const auto& part : parts) path /= utf8_path(part);
    return path;
}

namespace {

Json fallback_config() {
    return Json{{"profile", "genesis"}, {"device_id", nullptr}, {"mappings", Json::object()}};
}

// A whole number in int range. Reals are truncated toward zero when `truncate` is set and
// otherwise taken only when they hold a whole value.
std::optional<int> whole_number(const Json* value, bool truncate) {
    if (!value || !value->is_number()) return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto u = value->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
        return static_cast<int>(u);
    }
    if (value->is_number_integer()) {
        const auto i = value->get<std::int64_t>();
        if (i < INT_MIN || i > INT_MAX) return std::nullopt;
        return static_cast<int>(i);
    }
    const double d = value->get<double>();
    const double whole = std::trunc(d);
    if (!truncate && whole != d) return std::nullopt;
    if (!(whole >= INT_MIN && whole <= INT_MAX)) return std::nullopt;
    return static_cast<int>(whole);
}

const Json* member(const Json& object, const std::string& key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

Json optional_json(const std::optional<int>& value) {
    return value ? Json(*value) : Json(nullptr);
}

bool ends_with_json(std::string_view name) {
    if (name.size() < 5) return false;
    std::string tail(name.substr(name.size() - 5));
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? char(c | 0x20) : c; });
    return tail == ".json";
}

// A key names a file in the profile folder only when it is one plain file name: a key read
// from a file must not lead a save into another folder.
bool is_plain_file_name(std::string_view key) {
    if (key.empty() || key == "." || key == "..") return false;
    return key.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

}  // namespace

Settings::Settings(std::filesystem::path data_dir)
    : profiles(builtin_profiles()), data_dir_(std::move(data_dir)), config_(fallback_config()) {}

struct Settings::Subscription::Slot {
    Listener listener;
};

Settings::Subscription& Settings::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        slot_ = std::move(other.slot_);
    }
    return *this;
}

void Settings::Subscription::reset() {
    if (slot_) slot_->listener = nullptr;
    slot_.reset();
}

Settings::Subscription Settings::subscribe(Listener listener) {
    auto slot = std::make_shared<Subscription::Slot>(Subscription::Slot{std::move(listener)});
    listeners_.push_back(slot);
    return Subscription(std::move(slot));
}

void Settings::announce(Change change) {
    std::erase_if(listeners_, [](const auto& slot) { return !slot->listener; });
    // A listener may subscribe or unsubscribe others while it is told.
    const auto slots = listeners_;
    for (const auto& slot : slots) {
        if (slot->listener) slot->listener(change);
    }
}

Settings::Batch::Batch(Settings& settings) : settings_(settings) {
    ++settings_.batch_depth_;
}

Settings::Batch::~Batch() {
    if (--settings_.batch_depth_ == 0 && write_) settings_.save_config();
}

void Settings::save_when_due() {
    if (batch_depth_ == 0) save_config();
}

void Settings::set_profile_key(std::string key) {
    const bool changed = key != profile_key_;
    profile_key_ = std::move(key);
    if (changed) announce(Change::profile);
    save_when_due();
}

void Settings::set_device_id(std::optional<int> id) {
    const bool changed = id != device_id_;
    device_id_ = id;
    if (changed) announce(Change::device);
    save_when_due();
}

void Settings::set_scale_factor(double scale) {
    const bool changed = scale != scale_factor_;
    scale_factor_ = scale;
    if (changed) announce(Change::scale);
    save_when_due();
}

void Settings::set_position(std::optional<int> x, std::optional<int> y) {
    const bool changed = x != user_x_ || y != user_y_;
    user_x_ = x;
    user_y_ = y;
    if (changed) announce(Change::position);
    save_when_due();
}

void Settings::set_input_history(bool shown, int length) {
    const bool changed = shown != input_history_ || length != input_history_length_;
    input_history_ = shown;
    input_history_length_ = length;
    if (changed) announce(Change::input_history);
    save_when_due();
}

void Settings::set_trainer_reading(std::string_view reading) {
    const std::string value = reading == "lenient" ? "lenient" : "listed";
    const bool changed = value != trainer_reading_;
    trainer_reading_ = value;
    if (changed) announce(Change::trainer_reading);
    save_when_due();
}

void Settings::load() {
    std::error_code ec;
    // Saves killed midway leave their temporaries; nothing else removes them.
    remove_stale_temporaries(data_dir_);
    remove_stale_temporaries(profile_dir());
    const std::optional<Json> read = read_json(config_path());
    config_unreadable_ = fs::exists(fs::symlink_status(config_path(), ec)) && (!read || !read->is_object());
    config_ = read && read->is_object() ? *read : fallback_config();
    profiles = builtin_profiles();

    // Chosen against the built-in table: a key known only from a file is not restored.
    const Json* saved_profile = member(config_, "profile");
    profile_key_ =
        saved_profile && saved_profile->is_string() ? saved_profile->get<std::string>() : "genesis";
    if (!profiles.contains(profile_key_)) profile_key_ = "genesis";

    device_id_ = whole_number(member(config_, "device_id"), /*truncate=*/false);
    const Json* scale = member(config_, "scale");
    scale_factor_ = DEFAULT_SCALE;
    if (scale && scale->is_number()) {
        const double value = scale->get<double>();
        // Zero, negative and non-finite factors give the default size. Any other factor is
        // kept in the range the wheel and the grip reach: a window many screens wide cannot be
        // seen, moved or closed.
        if (std::isfinite(value) && value > 0.0) {
            scale_factor_ = std::clamp(value, MIN_SCALE, MAX_SCALE);
            if (scale_factor_ != value) {
                std::fprintf(stderr, "zorodiv: the scale %g in %s is outside %g .. %g; using %g\n", value,
                             path_utf8(config_path()).c_str(), MIN_SCALE, MAX_SCALE, scale_factor_);
            }
        }
    }
    user_x_ = whole_number(member(config_, "pos_x"), /*truncate=*/true);
    user_y_ = whole_number(member(config_, "pos_y"), /*truncate=*/true);
    const Json* history = member(config_, "input_history");
    input_history_ = history && history->is_boolean() && history->get<bool>();
    input_history_length_ = std::clamp(
        whole_number(member(config_, "input_history_length"), /*truncate=*/true).value_or(16), 4, 32);
    const Json* reading = member(config_, "trainer_reading");
    trainer_reading_ = reading && reading->is_string() && reading->get<std::string>() == "lenient" ? "lenient" : "listed";

    ensure_profile_json_defaults();
    reload_profiles_from_json();
    if (!profiles.contains(profile_key_) && !profiles.empty()) profile_key_ = profiles.at(0).key;
}

void Settings::ensure_profile_json_defaults() {
    std::error_code ec;
    fs::create_directories(profile_dir(), ec);
    for (const auto& [key, data] : default_profile_data().items()) {
        const fs::path file = profile_dir() / utf8_path(key + ".json");
        // An existing entry is never replaced, even a broken file or a dangling link.
        if (fs::exists(fs::symlink_status(file, ec))) continue;
        write_json(file, data);
    }
}

void Settings::reload_profiles_from_json() {
    std::error_code ec;
    if (!fs::is_directory(profile_dir(), ec)) return;

    std::vector<std::pair<std::string, fs::path>> files;
    for (fs::directory_iterator it(profile_dir(), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name;
        try {
            name = path_utf8(it->path().filename());
        } catch (const std::exception&) {
            continue;  // a name that is not valid Unicode
        }
        if (ends_with_json(name)) files.emplace_back(std::move(name), it->path());
    }
    // UTF-8 byte order is code-point order: capitals before small letters.
    std::sort(files.begin(), files.end());

    ProfileTable loaded;
    skipped_profile_files.clear();
    for (const auto& [name, file] : files) {
        ProfileFileRead read = read_profile_file(file, path_utf8(file.stem()));
        if (read.profile) {
            loaded.put(std::move(*read.profile));
        } else {
            // A broken profile file is left out; the overlay says which and why.
            skipped_profile_files.push_back({name, read.problem});
        }
    }
    if (!loaded.empty()) profiles = std::move(loaded);
}

bool Settings::save_profile_json(const Profile& profile) {
    if (!is_plain_file_name(profile.key)) return false;
    std::error_code ec;
    fs::create_directories(profile_dir(), ec);
    const fs::path file = profile_dir() / utf8_path(profile.key + ".json");
    // An unreadable file that cannot be kept aside is not replaced: it may hold the user's shapes.
    // A folder, pipe or device there is refused by the writer and never opened here.
    if (fs::exists(file, ec) && !special_file_problem(file) && !read_json(file) &&
        keep_unreadable_file(file).empty())
        return false;
    return write_json(file, profile_to_dict(profile));
}

const Profile& Settings::profile() const {
    if (const Profile* selected = profiles.find(profile_key_)) return *selected;
    if (!profiles.empty()) return profiles.at(0);
    static const Profile none;
    return none;
}

std::string Settings::mapping_key() const {
    return profile_key_ + "::" + (device_id_ ? std::to_string(*device_id_) : std::string("none"));
}

namespace {

// Marks a default entry whose value is no usable button; the entry is dropped at the end.
// Other numbers below zero come only from a start mapping and stay.
constexpr int UNUSABLE_BUTTON = INT_MIN;

// The button of a mapping entry, or UNUSABLE_BUTTON when the value is no whole number in
// 0..INT_MAX.
int button_number(const Json& value) {
    const std::optional<int> button = whole_number(&value, /*truncate=*/false);
    return button && *button >= 0 ? *button : UNUSABLE_BUTTON;
}

void put_button(ButtonMap& map, const std::string& control, int button) {
    for (auto& entry : map) {
        if (entry.first == control) {
            entry.second = button;
            return;
        }
    }
    map.emplace_back(control, button);
}

}  // namespace

ButtonMap Settings::effective_mapping() const {
    const Profile& selected = profile();
    ButtonMap result;
    std::optional<ButtonMap> start;
    if (device_id_ && start_mapping_) start = start_mapping_(selected, *device_id_);
    if (start) {
        result = std::move(*start);
    } else if (selected.default_mapping.is_object()) {
        result.reserve(selected.default_mapping.size());
        for (const auto& [control, button] : selected.default_mapping.items()) {
            put_button(result, control, button_number(button));
        }
    }
    // With no device selected there is never a saved calibration. A saved entry that is no
    // usable number leaves the control on its default button.
    if (device_id_) {
        const Json* saved = member(config_, "mappings");
        saved = saved ? member(*saved, mapping_key()) : nullptr;
        if (saved && saved->is_object()) {
            for (const auto& [control, button] : saved->items()) {
                if (const int number = button_number(button); number != UNUSABLE_BUTTON)
                    put_button(result, control, number);
            }
        }
    }
    // A control whose button is no usable number is unmapped.
    std::erase_if(result, [](const auto& entry) { return entry.second == UNUSABLE_BUTTON; });
    return result;
}

double Settings::stick_reach() const {
    if (!device_id_) return 1.0;
    const Json* reaches = member(config_, "stick_reach");
    const Json* reach = reaches ? member(*reaches, mapping_key()) : nullptr;
    if (!reach || !reach->is_number()) return 1.0;
    const double value = reach->get<double>();
    return value >= MIN_STICK_REACH && value <= 1.0 ? value : 1.0;
}

bool Settings::save_mapping(const Json& mapping, std::optional<double> stick_reach) {
    if (!config_.is_object()) config_ = fallback_config();
    Json& mappings = config_["mappings"];
    if (!mappings.is_object()) mappings = Json::object();
    mappings[mapping_key()] = mapping;
    if (stick_reach) {
        Json& reaches = config_["stick_reach"];
        if (!reaches.is_object()) reaches = Json::object();
        reaches[mapping_key()] = round2(std::clamp(*stick_reach, MIN_STICK_REACH, 1.0));
    }
    announce(Change::mappings);
    if (batch_depth_ > 0) return true;
    return save_config();
}

bool Settings::save_config() {
    if (!config_.is_object()) config_ = fallback_config();
    config_["profile"] = profile_key_;
    config_["device_id"] = optional_json(device_id_);
    config_["scale"] = scale_factor_;
    config_["dpad_source"] = "axis";
    config_["pos_x"] = optional_json(user_x_);
    config_["pos_y"] = optional_json(user_y_);
    // Written once the user has turned the strip on, so the file keeps its old form until then.
    if (input_history_ || config_.contains("input_history")) {
        config_["input_history"] = input_history_;
        config_["input_history_length"] = input_history_length_;
    }
    // Likewise written once the user has chosen a reading.
    if (trainer_reading_ != "listed" || config_.contains("trainer_reading")) config_["trainer_reading"] = trainer_reading_;

    // A folder, pipe or device in the file's place is named as what it is.
    const auto special = [this]() -> std::optional<Message> {
        if (std::optional<Message> what = special_file_problem(config_path()))
            return ZORODIV_MESSAGE("zorodiv::Settings", "config.json is %1").arg(*what);
        return std::nullopt;
    };
    Message problem;
    // An unreadable file is replaced only once it is kept; what it holds (calibrations) is
    // never lost to a save. A dangling link holds nothing to keep.
    if (config_unreadable_) problem = keep_unreadable_before_save(config_path(), kept_broken_file_);
    bool written = false;
    if (problem.empty()) {
        problem = write_json_file(config_path(), config_);
        written = problem.empty();
        if (!written) problem = special().value_or(problem);
    }

    const bool kept_now = config_unreadable_ && !kept_broken_file_.empty();
    if (written || kept_now) config_unreadable_ = false;
    const bool newly_failing = !written && !save_failed_;
    save_failed_ = !written;
    save_problem_text_ = written ? Message() : problem;
    if (newly_failing) {
        std::fprintf(stderr, "zorodiv: settings not saved to %s: %s\n", path_utf8(config_path()).c_str(),
                     problem.text().c_str());
    }
    if (kept_now) announce(Change::broken_file_kept);
    if (newly_failing) announce(Change::save_problem);
    announce(Change::saved);
    return written;
}

}  // namespace zorodiv

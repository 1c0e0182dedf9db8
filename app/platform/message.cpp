/*
 * Renders a message as English: text() first renders the values recursively, then fill() copies
 * the finished strings into the template.
 */
#include "platform/message.h"

namespace zorodiv {

Message Message::plain(std::string value) {
    Message message({}, std::move(value));
    message.plain_ = true;
    return message;
}

Message& Message::arg(Message value) {
    args_.push_back(std::move(value));
    return *this;
}

std::string Message::text() const {
    // Returned without fill(), so a path containing %1 keeps it.
    if (plain_) return source_;
    std::vector<std::string> values;
    values.reserve(args_.size());
    for (const Message& value : args_) values.push_back(value.text());
    return fill(source_, values);
}

std::string Message::fill(std::string_view pattern, const std::vector<std::string>& values) {
    const auto digit = [&](std::size_t at) {
        return at < pattern.size() && pattern[at] >= '0' && pattern[at] <= '9';
    };
    std::string out;
    out.reserve(pattern.size());
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '%' && digit(i + 1) && pattern[i + 1] != '0') {
            std::size_t end = i + 2;
            std::size_t number = static_cast<std::size_t>(pattern[i + 1] - '0');
            // A second digit is always taken: with one value, %12 means place 12, which has no
            // value, so it stays as written instead of becoming value 1 followed by 2.
            if (digit(end)) number = number * 10 + static_cast<std::size_t>(pattern[end++] - '0');
            if (number <= values.size()) {
                out += values[number - 1];
                i = end;
                continue;
            }
        }
        // For a place without a value this copies just the '%'; its digits follow as ordinary
        // text.
        out += pattern[i++];
    }
    return out;
}

}  // namespace zorodiv

#pragma once
// A user-visible text that GUI-free code puts together from parts: a template marked with
// ZORODIV_TR_NOOP (platform/translatable.h), with numbered places %1, %2 ... as QString::arg
// has them, and the values for those places. A value is either a plain string (a path, a
// number, a device's name: never translated) or a message of its own (a reason inside an
// error). The core keeps the parts apart so that a window can translate the template and each
// inner message before filling the places in (texts::translated in app/ui/texts.h); logs,
// files, stderr and tests take the English text().
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// A message with no values yet: its template `source`, marked for lupdate under `context`
// (lupdate is told that ZORODIV_MESSAGE is QT_TRANSLATE_NOOP, as for ZORODIV_TR_NOOP), so the
// context is written once.
#define ZORODIV_MESSAGE(context, source) ::zorodiv::Message(context, source)

namespace zorodiv {

class Message {
public:
    // The empty text: no template, no values; text() is "".
    Message() = default;
    // The template `source`, marked in the translation under `context`, with no values yet.
    // Both are taken as given; write them as ZORODIV_TR_NOOP(context, source) so lupdate finds
    // them.
    Message(std::string context, std::string source) : context_(std::move(context)), source_(std::move(source)) {}

    // A value that is shown as it stands in every language (a path, a name, a number written
    // out). Its text() is `value`; it has no context and no places.
    static Message plain(std::string value);

    // Adds the value of the next place (the first call fills %1, the next %2, ...): a plain
    // value, a number written in digits, or a message of its own. Returns the message, so
    // that calls chain: Message(ctx, "Saved %1 to button %2.").arg(name).arg(index).
    Message& arg(std::string value) { return arg(plain(std::move(value))); }
    Message& arg(const char* value) { return arg(plain(value)); }
    template <typename Number, std::enable_if_t<std::is_integral_v<Number>, int> = 0>
    Message& arg(Number number) { return arg(plain(std::to_string(number))); }
    Message& arg(Message value);

    // The English text: the template with each place %N replaced by the text() of the N-th
    // value. A plain message gives its value.
    std::string text() const;

    // Whether this is a plain value (translated by nobody).
    bool is_plain() const { return plain_; }
    bool empty() const { return source_.empty(); }
    // The translation context and the template (for a plain value: "" and the value).
    const std::string& context() const { return context_; }
    const std::string& source() const { return source_; }
    // The values for %1, %2, ... in order.
    const std::vector<Message>& args() const { return args_; }

    // `pattern` with every place %N (N from 1 to 99, two digits where a second digit follows)
    // replaced by values[N - 1], in one pass: a '%' or "%1" inside a value stays as it is. A
    // place with no value (N beyond values.size()) and a '%' followed by no number stay as
    // written; values no place names are left out.
    static std::string fill(std::string_view pattern, const std::vector<std::string>& values);

    bool operator==(const Message&) const = default;

private:
    std::string context_;
    std::string source_;
    std::vector<Message> args_;
    bool plain_ = false;
};

}  // namespace zorodiv

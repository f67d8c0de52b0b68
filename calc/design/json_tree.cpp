// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/json_tree.h"

#include "calc/design/extended_text.h"
#include "calc/design/quoted_text.h"

#include <algorithm>

namespace stepatt::design {
namespace {

using Sax = nlohmann::json_sax<ExtendedJson>;

// Steps of a path a message shows: the first two and the last three of a deeper one.
constexpr std::size_t kShownSteps = 5;
constexpr std::size_t kShownFirstSteps = 2;

// The library's message without its prefix, "[json.exception.parse_error.101] parse error at
// line 1, column 2: syntax error ...", and with the text it last read (any length, any bytes)
// shown as a short quote of its end.
std::string detailOf(const nlohmann::detail::exception& error, const std::string& token) {
    std::string what = error.what();
    const std::string prefix = "parse error at ";
    if (const std::size_t at = what.find(prefix); at != std::string::npos) {
        what.erase(0, at + prefix.size());
    }
    const std::string lastRead = "last read: '" + token + "'";
    if (const std::size_t at = what.find(lastRead); at != std::string::npos) {
        what.replace(at, lastRead.size(), "last read: " + quotedTail(token));
    }
    return what;
}

// A key as a path shows it: ".name" for a plain one, ["any text"] quoted for any other.
std::string keyInPath(const std::string& key, bool first) {
    const bool plain = !key.empty() && key.size() <= 40 && std::ranges::all_of(key, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
    std::string step;
    if (plain) {
        if (!first) {
            step += '.';
        }
        step += key;
    } else {
        step += '[';
        step += quotedText(key);
        step += ']';
    }
    return step;
}

// Builds the tree from the parser's events, keeping the path of the value being read for
// the messages.
class TreeBuilder : public Sax {
public:
    explicit TreeBuilder(int maxDepth) : m_maxDepth(maxDepth) {}

    ExtendedJson& root() { return m_root; }
    const std::string& error() const { return m_error; }

    bool null() override { return put(nullptr); }
    bool boolean(bool value) override { return put(value); }
    bool number_integer(number_integer_t value) override { return put(value); }
    bool number_unsigned(number_unsigned_t value) override { return put(value); }
    bool number_float(number_float_t, const string_t& token) override {
        const std::string number = withFullStop(token);
        const std::optional<long double> value = parseJsonNumber(number);
        if (!value) {
            return refuse(tooLarge(number));
        }
        return put(*value);
    }
    bool string(string_t& value) override { return put(std::move(value)); }
    bool binary(binary_t&) override { return refuse("binary data"); } // not in JSON text

    bool start_object(std::size_t) override { return open(ExtendedJson::object()); }
    bool start_array(std::size_t) override { return open(ExtendedJson::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        ExtendedJson& object = *m_open.back().container;
        if (object.contains(name)) {
            return refuse("the field " + quotedText(name) + " appears twice in " +
                          pathText(m_open.size() - 1));
        }
        m_open.back().key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string& token,
                     const nlohmann::detail::exception& error) override {
        constexpr int kNumberOverflow = 406; // the library's own check of a decimal number
        if (error.id == kNumberOverflow) {
            return refuse(tooLarge(token));
        }
        return refuse("not valid JSON at " + detailOf(error, token));
    }

private:
    struct Open {
        ExtendedJson* container;
        std::string key; // of the member being read, in an object
    };

    // The lexer writes the C library's decimal point in place of "."; JSON's own is "."
    // whatever the locale, so the one byte outside the number's syntax goes back to it.
    static std::string withFullStop(std::string token) {
        const auto mark = std::ranges::find_if(token, [](char c) {
            return !(c >= '0' && c <= '9') && c != '-' && c != '+' && c != 'e' && c != 'E';
        });
        if (mark != token.end()) {
            *mark = '.';
        }
        return token;
    }

    std::string tooLarge(const std::string& token) const {
        return valuePath() + ": the number " + quotedText(token) +
               " is too large for extended precision";
    }

    // Places a value in the open container, or as the document itself.
    ExtendedJson* place(ExtendedJson&& value) {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Open& parent = m_open.back();
        if (parent.container->is_array()) {
            parent.container->push_back(std::move(value));
            return &parent.container->back();
        }
        return &((*parent.container)[parent.key] = std::move(value));
    }

    bool put(ExtendedJson&& value) {
        place(std::move(value));
        return true;
    }

    bool open(ExtendedJson&& container) {
        if (static_cast<int>(m_open.size()) >= m_maxDepth) {
            return refuse(valuePath() + " nests deeper than " + std::to_string(m_maxDepth) +
                          " levels");
        }
        m_open.push_back({place(std::move(container)), {}});
        return true;
    }

    bool close() {
        m_open.pop_back();
        return true;
    }

    // The path of the value being read, as "law.taps_db[3]".
    std::string valuePath() const { return pathText(m_open.size()); }

    // The path through the outer `levels` open containers. Each outer container already holds
    // the member being read; the innermost one receives it next. A deep path shows its first
    // and its last steps, so that the message stays short however deep the document nests.
    std::string pathText(std::size_t levels) const {
        std::vector<std::string> steps;
        for (std::size_t i = 0; i < levels; ++i) {
            const Open& level = m_open[i];
            if (level.container->is_array()) {
                const std::size_t placed = i + 1 < m_open.size() ? 1 : 0;
                std::string step = "[";
                step += std::to_string(level.container->size() - placed);
                step += ']';
                steps.push_back(std::move(step));
            } else {
                steps.push_back(keyInPath(level.key, steps.empty()));
            }
        }
        if (steps.empty()) {
            return "the document";
        }
        std::string path;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps.size() > kShownSteps && i == kShownFirstSteps) {
                const std::size_t left = steps.size() - kShownSteps;
                path += "[... ";
                path += std::to_string(left);
                path += " levels ...]";
                i = steps.size() - (kShownSteps - kShownFirstSteps);
            }
            path += steps[i];
        }
        return path;
    }

    bool refuse(std::string message) {
        if (m_error.empty()) {
            m_error = std::move(message);
        }
        return false;
    }

    int m_maxDepth;
    ExtendedJson m_root;
    std::vector<Open> m_open;
    std::string m_error;
};

} // namespace

std::variant<ExtendedJson, JsonTreeError> parseJsonTree(std::string_view text, int maxDepth) {
    TreeBuilder builder(maxDepth);
    if (!ExtendedJson::sax_parse(text.begin(), text.end(), &builder)) {
        return JsonTreeError{builder.error().empty() ? "not valid JSON" : builder.error()};
    }
    return std::move(builder.root());
}

} // namespace stepatt::design

/*
 * Builds a JSON tree from the events of nlohmann's SAX parser while enforcing limits on depth and
 * number of values. Each scalar or container is counted, then placed in the innermost open
 * container, which is the top of a stack. A handler that returns false stops the parse, and the
 * reason it recorded goes back to the caller.
 */
#include "BoundedJson.h"

#include <vector>

namespace board {
namespace {

using json = nlohmann::json;

// Builds the document as nlohmann's own reader would, but stops at the first value past the
// limits instead of building it, so a hostile text never makes the board allocate much.
class BoundedBuilder {
public:
    explicit BoundedBuilder(const JsonLimits& limits) : m_limits(limits) {}

    bool null() { return Value(nullptr); }
    bool boolean(bool v) { return Value(v); }
    bool number_integer(json::number_integer_t v) { return Value(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Value(v); }
    bool number_float(json::number_float_t v, const std::string&) { return Value(v); }
    bool string(std::string& v) { return Value(std::move(v)); }
    bool binary(json::binary_t&) { return Refuse("binary values are not JSON"); }
    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // Keys arrive only inside an object, so the top of the stack is one. Without the duplicate
    // check a later member would silently replace the earlier. The key waits in m_key until its
    // value is placed.
    bool key(std::string& k) {
        json& object = *m_stack.back();
        if (object.contains(k)) return Refuse("the key \"" + k + "\" appears twice");
        m_key = std::move(k);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        return Refuse("not JSON (at byte " + std::to_string(position) + ")");
    }

    json root;
    std::string why;

private:
    // Keeps the first reason.
    bool Refuse(std::string reason) {
        if (why.empty()) why = std::move(reason);
        return false;
    }
    // Containers count as well as scalars: [1,2] makes three values.
    bool Count() {
        if (++m_values > m_limits.maxValues) return Refuse("more than " + std::to_string(m_limits.maxValues) + " values");
        return true;
    }
    // The returned pointer stays good while its container is open: a parent array receives no
    // further element, and so cannot reallocate, until that child is closed.
    json* Place(json&& v) {
        if (m_stack.empty()) {
            root = std::move(v);
            return &root;
        }
        json& parent = *m_stack.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        return &(parent[m_key] = std::move(v));
    }
    bool Value(json&& v) {
        if (!Count()) return false;
        Place(std::move(v));
        return true;
    }
    bool Open(json&& container) {
        if (!Count()) return false;
        // The stack holds the containers already open, so with maxDepth 4 the fifth level is
        // refused before it is attached.
        if (m_stack.size() + 1 > m_limits.maxDepth)
            return Refuse("nested deeper than " + std::to_string(m_limits.maxDepth) + " levels");
        m_stack.push_back(Place(std::move(container)));
        return true;
    }
    bool Close() {
        m_stack.pop_back();
        return true;
    }

    const JsonLimits& m_limits;
    std::vector<json*> m_stack;
    std::string m_key;
    std::size_t m_values = 0;
};

} // namespace

std::optional<json> ReadBoundedJson(std::string_view text, const JsonLimits& limits, std::string* why) {
    BoundedBuilder builder(limits);
    bool ok = false;
    try {
        // strict: anything after the document (a second value, a NUL byte) is an error.
        ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true);
    } catch (const std::exception&) {
        // An exception raised while building becomes an ordinary refusal, keeping a reason already
        // recorded.
        ok = false;
        if (builder.why.empty()) builder.why = "not JSON";
    }
    if (!ok) {
        if (why) *why = builder.why.empty() ? "not JSON" : builder.why;
        return std::nullopt;
    }
    return std::move(builder.root);
}

} // namespace board

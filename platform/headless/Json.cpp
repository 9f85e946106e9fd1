/*
 * Turns JSON values into text and text back into values, and supplies the accessors of the value
 * type. Writing goes through appendValue, which recurses over arrays and objects and hands strings
 * and doubles to appendJsonString and appendJsonNumber. Reading goes through Reader, a cursor over
 * a view of the text: its parsing methods advance one shared position and return false once an
 * error is recorded, and run turns the outcome into a result. Both directions use
 * utf8SequenceLength, so the reader rejects the bytes that the writer replaces.
 */
#include "platform/headless/Json.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// This and the three functions below give the const accessors something to refer to when a value
// is absent or of another kind. The objects are static because the accessors return references,
// and a reference to a temporary would dangle.
const JsonValue& sharedNull() {
    static const JsonValue n;
    return n;
}
const std::string& emptyString() {
    static const std::string s;
    return s;
}
const JsonArray& emptyArray() {
    static const JsonArray a;
    return a;
}
const JsonObject& emptyObject() {
    static const JsonObject o;
    return o;
}

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len;
    std::uint32_t cp;
    if (b0 < 0x80) return 1;
    // Leads C0 and C1 could only begin overlong two-byte forms and F5 upward would pass U+10FFFF,
    // so they reach the final return 0, as does a stray continuation byte. The mask keeps the
    // payload bits of the lead.
    if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1F; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0F; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07; }
    else return 0;
    // A sequence cut off by the end of the text is invalid, and the loop below may then index
    // without further checks.
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        // Continuation bytes have the form 10xxxxxx and add six bits each. For E2 82 AC, cp goes
        // 0x2, 0x82, 0x20AC.
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// Encodes one code point in one to four bytes: U+00E9 becomes C3 A9. It does not check for
// surrogates or the upper limit; Reader::string has settled both before it calls.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void appendValue(std::string& out, const JsonValue& v, int indent, int depth);

// A negative indent means one-line output, so nothing is written. Otherwise indent 2 at depth 3
// gives a line break and six spaces.
void newline(std::string& out, int indent, int depth) {
    if (indent < 0) return;
    out += '\n';
    out.append(static_cast<std::size_t>(indent * depth), ' ');
}

// depth is the nesting level of v itself: its elements are laid out one level deeper and its
// closing bracket returns to depth. No line break follows the value, so the caller decides what
// comes after it.
void appendValue(std::string& out, const JsonValue& v, int indent, int depth) {
    switch (v.kind()) {
    case JsonValue::Kind::Null: out += "null"; break;
    case JsonValue::Kind::Bool: out += v.asBool() ? "true" : "false"; break;
    case JsonValue::Kind::Int: out += std::to_string(v.asInt()); break;
    case JsonValue::Kind::Double: appendJsonNumber(out, v.asDouble()); break;
    case JsonValue::Kind::String: appendJsonString(out, v.asString()); break;
    case JsonValue::Kind::Array: {
        const auto& a = v.asArray();
        out += '[';
        for (std::size_t i = 0; i < a.size(); ++i) {
            // The comma goes before every element but the first, so none trails before the
            // bracket.
            if (i) out += ',';
            newline(out, indent, depth + 1);
            appendValue(out, a[i], indent, depth + 1);
        }
        // An empty array stays "[]" in the indented form too.
        if (!a.empty()) newline(out, indent, depth);
        out += ']';
        break;
    }
    case JsonValue::Kind::Object: {
        const auto& o = v.asObject();
        out += '{';
        // Members go out in stored order, and a key stored twice is written twice.
        for (std::size_t i = 0; i < o.size(); ++i) {
            if (i) out += ',';
            newline(out, indent, depth + 1);
            appendJsonString(out, o[i].first);
            out += indent >= 0 ? ": " : ":";
            appendValue(out, o[i].second, indent, depth + 1);
        }
        if (!o.empty()) newline(out, indent, depth);
        out += '}';
        break;
    }
    }
}

// Recursive-descent reader. Depth is limited so that hostile input cannot exhaust the stack.
class Reader {
public:
    // Keeps only a view, so the text must outlive the Reader.
    explicit Reader(std::string_view t) : t_(t) {}

    // Meant for one call per Reader, since the position and the error are not reset. On failure
    // the result's value stays empty and error is filled; on success it is the other way round.
    JsonParseResult run() {
        JsonParseResult r;
        skipSpace();
        JsonValue v;
        if (!value(v, 0)) {
            r.error = "offset " + std::to_string(errAt_) + ": " + err_;
            return r;
        }
        skipSpace();
        if (p_ != t_.size()) {
            r.error = "offset " + std::to_string(p_) + ": unexpected text after the value";
            return r;
        }
        r.value = std::move(v);
        return r;
    }

private:
    // The outermost value has depth 0 and depth 512 is still accepted, so 513 nested arrays can
    // parse and the 514th opening bracket fails.
    static constexpr int kMaxDepth = 512;

    // Keeps the first error and its offset, so a later failure cannot hide the cause. It returns
    // false so that callers can write return fail(...).
    bool fail(const char* msg) {
        if (err_.empty()) { err_ = msg; errAt_ = p_; }
        return false;
    }
    void skipSpace() {
        while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\n' || t_[p_] == '\r')) ++p_;
    }
    // Does not look at what follows the word: "truex" passes here and fails at the caller's next
    // check for a separator or the end.
    bool literal(const char* word) {
        const std::size_t n = std::strlen(word);
        // substr shortens itself at the end of the text, so a cut-off word such as "tr" is a plain
        // mismatch.
        if (t_.substr(p_, n) != word) return fail("unknown word");
        p_ += n;
        return true;
    }

    // Picks the parser by the first character and expects the caller to have skipped spaces. out
    // is assigned only on success.
    bool value(JsonValue& out, int depth) {
        if (depth > kMaxDepth) return fail("nested too deeply");
        if (p_ >= t_.size()) return fail("unexpected end");
        const char c = t_[p_];
        if (c == '{') return object(out, depth);
        if (c == '[') return array(out, depth);
        if (c == '"') {
            std::string s;
            if (!string(s)) return false;
            out = JsonValue(std::move(s));
            return true;
        }
        if (c == 't') { if (!literal("true")) return false; out = JsonValue(true); return true; }
        if (c == 'f') { if (!literal("false")) return false; out = JsonValue(false); return true; }
        if (c == 'n') { if (!literal("null")) return false; out = JsonValue(); return true; }
        // Whatever is left must be a number, so a stray character gets its "unexpected character"
        // message from number.
        return number(out);
    }

    // Entered with p_ on the opening brace; on success p_ is just past the closing one.
    bool object(JsonValue& out, int depth) {
        ++p_;
        JsonObject o;
        skipSpace();
        // The empty object is settled before the loop, so inside it a name is required after each
        // comma and {"a":1,} is refused.
        if (p_ < t_.size() && t_[p_] == '}') { ++p_; out = JsonValue(std::move(o)); return true; }
        for (;;) {
            skipSpace();
            if (p_ >= t_.size() || t_[p_] != '"') return fail("expected a member name");
            std::string key;
            if (!string(key)) return false;
            skipSpace();
            if (p_ >= t_.size() || t_[p_] != ':') return fail("expected ':'");
            ++p_;
            skipSpace();
            JsonValue v;
            if (!value(v, depth + 1)) return false;
            // Repeated names are all kept in reading order; find then returns the first.
            o.emplace_back(std::move(key), std::move(v));
            skipSpace();
            if (p_ < t_.size() && t_[p_] == ',') { ++p_; continue; }
            if (p_ < t_.size() && t_[p_] == '}') { ++p_; break; }
            return fail("expected ',' or '}'");
        }
        out = JsonValue(std::move(o));
        return true;
    }

    bool array(JsonValue& out, int depth) {
        ++p_;
        JsonArray a;
        skipSpace();
        if (p_ < t_.size() && t_[p_] == ']') { ++p_; out = JsonValue(std::move(a)); return true; }
        for (;;) {
            skipSpace();
            JsonValue v;
            // After a trailing comma, as in [1,], this call meets the bracket and fails with
            // "unexpected character".
            if (!value(v, depth + 1)) return false;
            a.push_back(std::move(v));
            skipSpace();
            if (p_ < t_.size() && t_[p_] == ',') { ++p_; continue; }
            if (p_ < t_.size() && t_[p_] == ']') { ++p_; break; }
            return fail("expected ',' or ']'");
        }
        out = JsonValue(std::move(a));
        return true;
    }

    // Reads exactly four hex digits in either case and leaves p_ behind them. For "00e9" v goes 0,
    // 0, 14, 233.
    bool hex4(std::uint32_t& v) {
        if (p_ + 4 > t_.size()) return fail("short \\u escape");
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = t_[p_++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
            else return fail("bad \\u escape");
        }
        return true;
    }

    // Entered with p_ on the opening quote, and decodes into out until the closing one. Member
    // names and string values both come through here.
    bool string(std::string& out) {
        ++p_;
        for (;;) {
            if (p_ >= t_.size()) return fail("unterminated string");
            const char c = t_[p_];
            if (c == '"') { ++p_; return true; }
            // The cast matters where char is signed: bytes from 0x80 up would be negative there
            // and would be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in string");
            if (c != '\\') {
                const std::size_t len = utf8SequenceLength(t_, p_);
                if (len == 0) return fail("invalid UTF-8");
                out.append(t_.substr(p_, len));
                p_ += len;
                continue;
            }
            ++p_;
            if (p_ >= t_.size()) return fail("unterminated escape");
            const char e = t_[p_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                std::uint32_t cp;
                if (!hex4(cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t lo;
                    if (t_.substr(p_, 2) != "\\u") return fail("lone surrogate");
                    p_ += 2;
                    if (!hex4(lo)) return false;
                    if (lo < 0xDC00 || lo > 0xDFFF) return fail("lone surrogate");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return fail("lone surrogate");
                }
                appendUtf8(out, cp);
                break;
            }
            default: return fail("unknown escape");
            }
        }
    }

    // Scans the JSON grammar by hand before converting, because from_chars also takes forms that
    // JSON forbids, such as "inf" or "1.".
    bool number(JsonValue& out) {
        const std::size_t start = p_;
        bool isInt = true;
        if (p_ < t_.size() && t_[p_] == '-') ++p_;
        if (p_ >= t_.size() || !(t_[p_] >= '0' && t_[p_] <= '9')) return fail("unexpected character");
        // No digit may follow a leading zero: "01" is read as 0, and the caller then fails on the
        // 1.
        if (t_[p_] == '0') ++p_;
        else while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9') ++p_;
        if (p_ < t_.size() && t_[p_] == '.') {
            isInt = false;
            ++p_;
            if (p_ >= t_.size() || !(t_[p_] >= '0' && t_[p_] <= '9')) return fail("digit expected");
            while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9') ++p_;
        }
        if (p_ < t_.size() && (t_[p_] == 'e' || t_[p_] == 'E')) {
            isInt = false;
            ++p_;
            if (p_ < t_.size() && (t_[p_] == '+' || t_[p_] == '-')) ++p_;
            if (p_ >= t_.size() || !(t_[p_] >= '0' && t_[p_] <= '9')) return fail("digit expected");
            while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9') ++p_;
        }
        const char* b = t_.data() + start;
        const char* e = t_.data() + p_;
        if (isInt) {
            // An integer that does not fit in 64 bits, such as 9223372036854775808, is not an
            // error: it falls through and is stored as a double.
            std::int64_t i = 0;
            auto [ptr, ec] = std::from_chars(b, e, i);
            if (ec == std::errc() && ptr == e) { out = JsonValue(i); return true; }
        }
        double d = 0;
        auto [ptr, ec] = std::from_chars(b, e, d);
        if (ptr != e || (ec != std::errc() && ec != std::errc::result_out_of_range))
            return fail("bad number");
        out = JsonValue(d);
        return true;
    }

    std::string_view t_;
    // Next unread byte; never past the end of t_, which the substr calls rely on.
    std::size_t p_ = 0;
    // The first error's message; empty while none has occurred.
    std::string err_;
    std::size_t errAt_ = 0;
};

}  // namespace

JsonValue::JsonValue(float f) {
    double d = static_cast<double>(f);
    if (std::isfinite(f)) {
        // Goes through the float's shortest decimal text and reads that as a double. A plain cast
        // would keep the float's binary value, whose shortest double form has many more digits.
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
        if (ec == std::errc()) std::from_chars(buf, end, d);
    }
    v_ = d;
}

// Only a stored bool counts: the number 1 reads as false.
bool JsonValue::asBool() const { return isBool() ? std::get<bool>(v_) : false; }
std::int64_t JsonValue::asInt() const {
    if (kind() == Kind::Int) return std::get<std::int64_t>(v_);
    if (kind() == Kind::Double) {
        const double d = std::get<double>(v_);
        // Casting a double outside the target's range is undefined, so the limits sit just inside
        // 2^63, about 9.22e18. Values beyond them, infinities and NaN read as 0; the rest are cut
        // toward zero, 2.7 to 2 and -2.7 to -2.
        if (std::isfinite(d) && d > -9.2e18 && d < 9.2e18) return static_cast<std::int64_t>(d);
    }
    return 0;
}
double JsonValue::asDouble() const {
    if (kind() == Kind::Double) return std::get<double>(v_);
    // Integers beyond 2^53 may be rounded here.
    if (kind() == Kind::Int) return static_cast<double>(std::get<std::int64_t>(v_));
    return 0.0;
}
const std::string& JsonValue::asString() const { return isString() ? std::get<std::string>(v_) : emptyString(); }
const JsonArray& JsonValue::asArray() const { return isArray() ? std::get<JsonArray>(v_) : emptyArray(); }
const JsonObject& JsonValue::asObject() const { return isObject() ? std::get<JsonObject>(v_) : emptyObject(); }
// Makes the value an array if it is not one, which discards what it held.
JsonArray& JsonValue::mutableArray() {
    if (!isArray()) v_ = JsonArray{};
    return std::get<JsonArray>(v_);
}
// Like mutableArray, discards a value of another kind; set relies on this to turn a fresh null
// into an object.
JsonObject& JsonValue::mutableObject() {
    if (!isObject()) v_ = JsonObject{};
    return std::get<JsonObject>(v_);
}

// A linear scan; a value that is not an object gives an empty list to scan. The pointer refers
// into the member vector, so adding a member may invalidate it.
const JsonValue* JsonValue::find(std::string_view key) const {
    for (const auto& [k, v] : asObject())
        if (k == key) return &v;
    return nullptr;
}
const JsonValue& JsonValue::operator[](std::string_view key) const {
    const JsonValue* v = find(key);
    return v ? *v : sharedNull();
}
const JsonValue& JsonValue::operator[](std::size_t index) const {
    const auto& a = asArray();
    return index < a.size() ? a[index] : sharedNull();
}
// Counts elements or members only; a string has size 0 here.
std::size_t JsonValue::size() const {
    if (isArray()) return asArray().size();
    if (isObject()) return asObject().size();
    return 0;
}
// Appends without looking for an existing key: after two calls with the same key both members are
// stored and find returns the earlier. The returned reference allows chained calls.
JsonValue& JsonValue::set(std::string key, JsonValue value) {
    mutableObject().emplace_back(std::move(key), std::move(value));
    return *this;
}

bool JsonValue::operator==(const JsonValue& o) const {
    // Numbers compare by value whatever their stored form: 1 and 1.0 are the same number.
    if (isNumber() && o.isNumber()) {
        // Two integers are compared as integers, because as doubles 2^53 and 2^53 + 1 would be
        // equal.
        if (kind() == Kind::Int && o.kind() == Kind::Int) return asInt() == o.asInt();
        return asDouble() == o.asDouble();
    }
    // Different kinds are unequal. Objects are vectors of members, so the same members in another
    // order are unequal too.
    return v_ == o.v_;
}

void appendJsonString(std::string& out, std::string_view s) {
    static const char* kHex = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The continue statements go on with the for loop; the break in default only leaves the
        // switch, for the checks below it.
        switch (c) {
        case '"': out += "\\\""; ++i; continue;
        case '\\': out += "\\\\"; ++i; continue;
        case '\n': out += "\\n"; ++i; continue;
        case '\r': out += "\\r"; ++i; continue;
        case '\t': out += "\\t"; ++i; continue;
        case '\b': out += "\\b"; ++i; continue;
        case '\f': out += "\\f"; ++i; continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
            continue;
        }
        const std::size_t len = utf8SequenceLength(s, i);
        // Only one byte is skipped, so a broken sequence can give several replacements: E2 82 at
        // the end of the string gives two.
        if (len == 0) {
            out += "\\ufffd";  // a byte that is not UTF-8 must not make the line unreadable
            ++i;
            continue;
        }
        out.append(s.substr(i, len));
        i += len;
    }
    out += '"';
}

// A whole double is written without a point, so 1.0 becomes 1 and is read back as an Int;
// operator== still treats the two as equal.
void appendJsonNumber(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, d);
    if (ec != std::errc()) {
        out += "null";
        return;
    }
    out.append(buf, ptr);
}

std::string toJson(const JsonValue& v) {
    std::string out;
    // The negative indent turns off both line breaks and the space after colons.
    appendValue(out, v, -1, 0);
    return out;
}

std::string toJsonPretty(const JsonValue& v) {
    std::string out;
    appendValue(out, v, 2, 0);
    out += '\n';
    return out;
}

// The Reader and its view end with this call; the strings in the result are copies.
JsonParseResult parseJson(std::string_view text) { return Reader(text).run(); }

}  // namespace platform

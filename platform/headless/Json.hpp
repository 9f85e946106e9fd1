#pragma once
// A small JSON value with object keys kept in insertion order, a writer that always produces
// valid JSON (strings escaped, invalid UTF-8 replaced, non-finite numbers written as null) and
// a reader for the files the headless driver writes (event logs, dumps) so tests can look
// inside them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonMember = std::pair<std::string, JsonValue>;
using JsonObject = std::vector<JsonMember>;

class JsonValue {
public:
    enum class Kind { Null, Bool, Int, Double, String, Array, Object };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : v_(b) {}
    JsonValue(int i) : v_(static_cast<std::int64_t>(i)) {}
    JsonValue(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
    JsonValue(long i) : v_(static_cast<std::int64_t>(i)) {}
    JsonValue(long long i) : v_(static_cast<std::int64_t>(i)) {}
    JsonValue(unsigned long i) : v_(static_cast<std::int64_t>(i)) {}
    JsonValue(unsigned long long i) : v_(static_cast<std::int64_t>(i)) {}
    // A float keeps its own shortest decimal form: 0.9f is written 0.9, not 0.899999976.
    JsonValue(float f);
    JsonValue(double d) : v_(d) {}
    JsonValue(const char* s) : v_(std::string(s)) {}
    JsonValue(std::string s) : v_(std::move(s)) {}
    JsonValue(std::string_view s) : v_(std::string(s)) {}
    JsonValue(JsonArray a) : v_(std::move(a)) {}
    JsonValue(JsonObject o) : v_(std::move(o)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Double; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    // Readers return a neutral value (false, 0, "", empty) when the kind differs, so a test
    // that reads a missing field fails on its comparison rather than crashing.
    bool asBool() const;
    std::int64_t asInt() const;
    double asDouble() const;
    const std::string& asString() const;
    const JsonArray& asArray() const;
    const JsonObject& asObject() const;
    JsonArray& mutableArray();
    JsonObject& mutableObject();

    // Object member by key (the first one with that key); null when absent or not an object.
    const JsonValue* find(std::string_view key) const;
    // Same, but a shared null value when absent: v["a"]["b"] is always safe.
    const JsonValue& operator[](std::string_view key) const;
    // Array element; a shared null value when out of range.
    const JsonValue& operator[](std::size_t index) const;
    std::size_t size() const;

    // Appends a member (objects) — keeps the order in which fields are written.
    JsonValue& set(std::string key, JsonValue value);

    bool operator==(const JsonValue& o) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, JsonArray, JsonObject> v_;
};

// Appends the JSON text of a string (with its quotes) to out.
void appendJsonString(std::string& out, std::string_view s);
// Appends a number the shortest way that reads back exactly; non-finite numbers become null.
void appendJsonNumber(std::string& out, double d);
// One line, no spaces (the event log's form).
std::string toJson(const JsonValue& v);
// Indented with two spaces (the dump's form).
std::string toJsonPretty(const JsonValue& v);

struct JsonParseResult {
    std::optional<JsonValue> value;
    std::string error;   // "offset N: message" when value is empty
};
// Reads one JSON document (trailing spaces allowed, nothing else after it).
JsonParseResult parseJson(std::string_view text);

}  // namespace platform

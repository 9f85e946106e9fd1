#include "engine/services/UserDefault.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <type_traits>

#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/XmlDocument.hpp"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr const char* kLogTag = "store";
constexpr const char* kRootName = "userDefault";
constexpr const char* kVersion = "1";
// The file is two levels deep; the limit only keeps a hostile file from running the reader's
// stack out.
constexpr int kMaxDepth = 64;

// ---- Text forms --------------------------------------------------------------------------

// Whether the string can stand in an XML attribute as it is: valid UTF-8 (no overlong forms,
// no surrogates) made of characters XML 1.0 allows.
bool xmlCanCarry(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            // XML 1.0 has no form for these control characters, not even as a reference, so a
            // single one (NUL included) sends the whole string to the hex form.
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
            ++i;
            continue;
        }
        std::size_t len;
        char32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Tested before the continuation bytes are read, so a sequence cut off at the end of the
        // string does not index past it.
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Indexed by sequence length: the smallest code point that really needs that many bytes.
        // The bytes C0 AF decode to 0x2F, which is below 0x80, so this overlong form is refused.
        static constexpr char32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMinForLength[len] || cp > 0x10FFFF) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        if (cp == 0xFFFE || cp == 0xFFFF) return false;
        i += len;
    }
    return true;
}

// Tabs and line breaks become references because an XML reader may normalise raw ones in an
// attribute. Escaping '>' matters to salvageEntries, which takes the first "/>" as the end of an
// entry: a value of a/>b is written as a/&gt;b and cannot end it early.
void appendEscaped(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
}

void appendHex(std::string& out, std::string_view s) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
}

// Strict inverse of appendHex: an odd length, an upper-case digit or any other character gives
// nullopt, and empty text gives an empty string. For "4a" the digits are 4 and 10, and (4 << 4) |
// 10 is 0x4A.
std::optional<std::string> decodeHex(std::string_view s) {
    if (s.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    out.reserve(s.size() / 2);
    for (std::size_t i = 0; i < s.size(); i += 2) {
        const int hi = digit(s[i]), lo = digit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>((hi << 4) | lo);
    }
    return out;
}

// `name="text"`, or `nameHex="..."` when XML cannot carry the text.
void appendAttribute(std::string& out, const char* name, std::string_view text) {
    out += ' ';
    out += name;
    if (xmlCanCarry(text)) {
        out += "=\"";
        appendEscaped(out, text);
    } else {
        out += "Hex=\"";
        appendHex(out, text);
    }
    out += '"';
}

template <class T>
std::string numberText(T v) {
    // Without a precision, to_chars writes the shortest text that from_chars reads back as the
    // same value, whatever the locale. The longest double takes 24 characters, so the buffer
    // cannot run out and res.ec needs no test.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// A number whose whole text is one (no spaces, no leading '+').
template <class T>
std::optional<T> parseNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    T v{};
    std::from_chars_result res;
    if constexpr (std::is_floating_point_v<T>)
        res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    else
        res = std::from_chars(s.data(), s.data() + s.size(), v);
    // Both tests are needed: "12px" parses as 12 but stops at the 'p', and a number too large for
    // T consumes its text but sets ec.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<bool> parseBool(std::string_view s) {
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    return std::nullopt;
}

std::optional<StoredValue> parseTyped(std::string_view type, std::string_view text) {
    // Stricter than parseBool, which serves strings converted on request. The writer emits only
    // true and false, so "1" under type bool counts as damage.
    if (type == "bool") {
        if (text == "true") return StoredValue{true};
        if (text == "false") return StoredValue{false};
        return std::nullopt;
    }
    if (type == "int") {
        if (auto v = parseNumber<int>(text)) return StoredValue{*v};
        return std::nullopt;
    }
    if (type == "float") {
        if (auto v = parseNumber<float>(text)) return StoredValue{*v};
        return std::nullopt;
    }
    if (type == "double") {
        if (auto v = parseNumber<double>(text)) return StoredValue{*v};
        return std::nullopt;
    }
    if (type == "string") return StoredValue{std::string(text)};
    return std::nullopt;
}

// ---- Conversions between stored types ------------------------------------------------------

template <class Target>
std::optional<Target> fromFloating(double d) {
    // NaN survives into a floating target, but has no bool or int equivalent; nullopt there makes
    // the getter fall back to its default.
    if constexpr (std::is_floating_point_v<Target>) {
        if (std::isnan(d)) return static_cast<Target>(d);
    } else if (std::isnan(d)) {
        return std::nullopt;
    }
    if constexpr (std::is_same_v<Target, bool>) {
        return d != 0.0;
    } else if constexpr (std::is_same_v<Target, int>) {
        // Clamped before the cast, because casting a double outside the int range is undefined.
        // 3e9 gives 2147483647, while -2.7 is in range and truncates toward zero to -2.
        if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
        if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
        return static_cast<int>(d);
    } else if constexpr (std::is_same_v<Target, float>) {
        constexpr double kMax = std::numeric_limits<float>::max();
        // A finite double too large for float becomes the largest float of the same sign, so 1e300
        // does not turn into infinity. A true infinity skips this line and stays infinite.
        if (std::isfinite(d) && std::fabs(d) > kMax) return static_cast<float>(d < 0 ? -kMax : kMax);
        return static_cast<float>(d);
    } else {
        return d;
    }
}

// Reads a stored value as the type the caller asked for. An exact match is returned untouched,
// text must parse completely, and numbers convert by value; nullopt means no sensible conversion,
// which the getters turn into their default.
template <class Target>
std::optional<Target> convertTo(const StoredValue& v) {
    if (const auto* same = std::get_if<Target>(&v)) return *same;
    if (const auto* s = std::get_if<std::string>(&v)) {
        if constexpr (std::is_same_v<Target, bool>) return parseBool(*s);
        else return parseNumber<Target>(*s);
    }
    if (const auto* b = std::get_if<bool>(&v)) return static_cast<Target>(*b ? 1 : 0);
    if (const auto* i = std::get_if<int>(&v)) {
        if constexpr (std::is_same_v<Target, bool>) return *i != 0;
        else return static_cast<Target>(*i);
    }
    if (const auto* f = std::get_if<float>(&v)) return fromFloating<Target>(*f);
    // The other alternatives have all returned by now, so the variant holds a double and std::get
    // does not throw.
    return fromFloating<Target>(std::get<double>(v));
}

// ---- Reading entries ---------------------------------------------------------------------

using Entry = std::pair<std::string, StoredValue>;

// An <entry/> exactly as the writer makes it: key or keyHex, type, value or valueHex, nothing
// else, no content.
std::optional<Entry> readEntry(const XmlNode& node) {
    if (!isXmlElement(node) || xmlName(node) != "entry") return std::nullopt;
    if (node.first_node()) return std::nullopt;
    std::optional<std::string> key, type, value;
    for (const XmlAttribute* a = node.first_attribute(); a; a = a->next_attribute()) {
        const std::string_view name = xmlName(*a);
        std::optional<std::string>* slot = nullptr;
        bool hex = false;
        if (name == "key") slot = &key;
        else if (name == "keyHex") slot = &key, hex = true;
        else if (name == "type") slot = &type;
        else if (name == "value") slot = &value;
        else if (name == "valueHex") slot = &value, hex = true;
        if (!slot || slot->has_value()) return std::nullopt;  // unknown or repeated
        if (hex) {
            *slot = decodeHex(xmlValue(*a));
            if (!slot->has_value()) return std::nullopt;
        } else {
            *slot = std::string(xmlValue(*a));
        }
    }
    if (!key || !type || !value) return std::nullopt;
    auto parsed = parseTyped(*type, *value);
    if (!parsed) return std::nullopt;
    return Entry{std::move(*key), std::move(*parsed)};
}

// Why a parsed document is not a complete store file, or empty when it is one.
std::string checkDocument(const XmlDocument& doc, std::map<std::string, StoredValue>& values) {
    const XmlNode* root = nullptr;
    for (const XmlNode* top = doc.firstTop(); top; top = top->next_sibling()) {
        if (!isXmlElement(*top)) return "text outside the root element";
        if (root) return "more than one root element";
        root = top;
    }
    if (!root) return "no root element";
    if (xmlName(*root) != kRootName) return "root element <" + std::string(xmlName(*root)) + "> is not <" + kRootName + ">";
    std::size_t rootAttributes = 0;
    for (const XmlAttribute* a = root->first_attribute(); a; a = a->next_attribute()) {
        ++rootAttributes;
        if (xmlName(*a) != "version" || xmlValue(*a) != kVersion) return "unknown version or attribute on the root element";
    }
    if (rootAttributes != 1) return "no version on the root element";
    std::size_t index = 0;
    for (const XmlNode* child = root->first_node(); child; child = child->next_sibling()) {
        ++index;
        auto entry = readEntry(*child);
        if (!entry) return "entry " + std::to_string(index) + " is damaged";
        if (!values.emplace(std::move(*entry)).second) return "entry " + std::to_string(index) + " repeats a key";
    }
    return {};
}

// Every <entry .../> that reads whole on its own, wherever it sits in the text. An entry's
// attributes never hold a raw '<' or '>', so each one ends at the first "/>" before the next
// "<entry"; a damaged one spoils nothing but itself.
void salvageEntries(std::string_view text, StoreParseResult& out) {
    constexpr std::string_view kOpen = "<entry";
    XmlDocument doc;
    std::size_t start = text.find(kOpen);
    while (start != std::string_view::npos) {
        const std::size_t next = text.find(kOpen, start + kOpen.size());
        const std::size_t limit = next == std::string_view::npos ? text.size() : next;
        const std::string_view region = text.substr(start, limit - start);
        const std::size_t close = region.find("/>");
        bool taken = false;
        if (close != std::string_view::npos) {
            const std::string_view piece = region.substr(0, close + 2);
            if (!doc.parse(piece, kMaxDepth)) {
                const XmlNode* node = doc.firstTop();
                if (node && !node->next_sibling()) {
                    if (auto entry = readEntry(*node)) {
                        out.values.insert_or_assign(std::move(entry->first), std::move(entry->second));
                        taken = true;
                    }
                }
            }
        }
        if (!taken) ++out.rejectedEntries;
        start = next;
    }
}

// ---- Durable file operations ---------------------------------------------------------------

std::string errnoText() { return std::strerror(errno); }

// write may accept only part of the data, or be interrupted by a signal before taking any, so this
// loops until nothing is left. On failure errno is still that of the write, for the caller's
// message.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes `data` whole into a scratch file of its own beside `path` (never one another writer
// uses) and syncs it to the disk; its name, or empty with `error` set and nothing left behind.
std::string writeScratchSynced(const std::string& path, std::string_view data, std::string& error) {
    std::string scratch;
    const int fd = createScratchFile(path, scratch, error);
    if (fd < 0) return {};
    bool ok = writeAll(fd, data);
    if (!ok) error = "cannot write a file beside \"" + path + "\": " + errnoText();
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = "cannot sync a file beside \"" + path + "\": " + errnoText();
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "cannot close a file beside \"" + path + "\": " + errnoText();
    }
    if (!ok) {
        ::unlink(scratch.c_str());
        return {};
    }
    return scratch;
}

// Makes renames and links inside the folder durable.
bool syncFolder(const std::string& dir, std::string& error) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open folder \"" + dir + "\": " + errnoText();
        return false;
    }
    // Some file systems cannot sync a folder at all; their renames are as durable as they get.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    if (!ok) error = "cannot sync folder \"" + dir + "\": " + errnoText();
    ::close(fd);
    return ok;
}

// POSIX rename replaces an existing target in one step, so at no moment is the target name absent
// or half written.
bool renameFile(const std::string& from, const std::string& to, std::string& error) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    error = "cannot rename \"" + from + "\" to \"" + to + "\": " + errnoText();
    return false;
}

// A scratch file moved into place: the error names the file it was to become, not the scratch
// name (which differs every time, so that a failure that repeats reads the same).
bool moveScratch(const std::string& scratch, const std::string& to, std::string& error) {
    if (::rename(scratch.c_str(), to.c_str()) == 0) {
        // A rename between two links of one file changes nothing and leaves both: the backup's
        // link to a file that is already the backup.
        ::unlink(scratch.c_str());
        return true;
    }
    error = "cannot rename a file beside \"" + to + "\" over it: " + errnoText();
    ::unlink(scratch.c_str());
    return false;
}

// A bare file name has an empty parent path; "." stands for the current folder, so that it can be
// opened and synced.
std::string folderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Looks at the path itself without following links, so a dangling link counts as existing.
// isPlainFile does the same, which makes a link to a regular file not plain.
bool pathExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A name for the corrupt file that nothing else uses yet.
std::string corruptName(const std::string& path) {
    // The suffix is followed by the time in seconds. A second file set aside within the same
    // second finds that name taken and gets "-2", the next one "-3".
    const std::string base = path + UserDefault::kCorruptSuffix + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string name = base;
    for (int n = 2; pathExists(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

bool isPlainFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

// Makes sure nothing but a plain file stands at a path the store writes to: anything else (a
// folder, a link) would fail every flush of the run, or send the bytes elsewhere. It is moved
// aside like a corrupt file, never deleted. A plain file is left for the caller.
void moveAsideUnlessPlainFile(const std::string& path) {
    if (!pathExists(path) || isPlainFile(path)) return;
    const std::string aside = corruptName(path);
    std::string error;
    if (renameFile(path, aside, error))
        logError(kLogTag, "\"" + path + "\" is not a plain file; moved aside to \"" + aside + "\"");
    else
        logError(kLogTag, "\"" + path + "\" is not a plain file and cannot be moved aside (" + error + ")");
}

// Scratch files of flushes that never finished (the game was killed): they are not the
// settings, which are whole in the main file or its backup, so they go without a word. The data
// folder is this game's alone while it runs (the front ends lock it); a scratch file of a
// process still running (another store of this one) is a write in progress and stays.
void removeStaleScratch(const std::string& path) {
    const fs::path file(path);
    const std::string dir = folderOf(path);
    const std::string name = file.filename().string();
    const std::string backup = name + UserDefault::kBackupSuffix;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string target;
        const std::string entry = it->path().filename().string();
        if (!isScratchName(entry, target) || (target != name && target != backup)) continue;
        if (scratchWriterRunning(entry)) continue;
        if (isPlainFile(it->path().string())) ::unlink(it->path().c_str());
    }
}

// Separates the three cases openLocked must tell apart: no file (present is false), a damaged or
// unreadable one (present without complete, with error set and any salvaged entries in parsed),
// and a whole one (complete).
struct LoadedFile {
    bool present = false;
    bool complete = false;
    std::string error;
    StoreParseResult parsed;
};

LoadedFile loadFile(const std::string& path) {
    LoadedFile out;
    out.present = pathExists(path);
    if (!out.present) return out;
    FileReadResult read = FileUtils::instance().readFile(path, UserDefault::kMaxFileBytes);
    // present stays true with nothing parsed, so a file that cannot be read is handled like a
    // corrupt one and moved aside, not mistaken for a first run and overwritten.
    if (!read.ok) {
        out.error = read.error;
        return out;
    }
    out.parsed = parseStoreText(read.data);
    out.complete = out.parsed.complete;
    out.error = out.parsed.error;
    return out;
}

}  // namespace

// ---- Free functions ------------------------------------------------------------------------

const char* storedTypeName(const StoredValue& value) {
    // Indexed by the variant's index, so the order must follow the alternatives of StoredValue.
    // The names also go into the file and are matched by parseTyped; renaming one would make
    // existing entries of that type unreadable.
    static constexpr const char* kNames[] = {"bool", "int", "float", "double", "string"};
    return kNames[value.index()];
}

// One text form serves the file, the events and getString: true gives "true", int 5 gives "5" and
// float 0.1f gives "0.1".
std::string storedValueText(const StoredValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::string>) return v;
            else return numberText(v);
        },
        value);
}

StoreParseResult parseStoreText(std::string_view text) {
    StoreParseResult out;
    if (text.empty()) {
        out.error = "empty file";
    } else {
        XmlDocument doc;
        const XmlError parsed = doc.parse(text, kMaxDepth);
        if (!parsed) {
            out.error = checkDocument(doc, out.values);
            if (out.error.empty()) {
                out.complete = true;
                return out;
            }
        } else if (parsed.kind == XmlError::Kind::TooDeep) {
            out.error = "nested more than " + std::to_string(kMaxDepth) + " levels deep";
        } else {
            out.error = "not well-formed XML at byte " + std::to_string(parsed.offset) + ": " + parsed.what;
        }
    }
    out.values.clear();
    salvageEntries(text, out);
    return out;
}

// The map iterates in key order, so equal contents give identical bytes. The root name and version
// are spelled out here and must agree with kRootName and kVersion, or checkDocument refuses the
// store's own files.
std::string serializeStore(const std::map<std::string, StoredValue>& values) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefault version=\"1\">\n";
    for (const auto& [key, value] : values) {
        out += "  <entry";
        appendAttribute(out, "key", key);
        out += " type=\"";
        out += storedTypeName(value);
        out += '"';
        appendAttribute(out, "value", storedValueText(value));
        out += "/>\n";
    }
    out += "</userDefault>\n";
    return out;
}

// ---- UserDefault ---------------------------------------------------------------------------

UserDefault& UserDefault::instance() {
    static UserDefault store;
    return store;
}

// Opening again, even with the same path, reloads from disk and drops changes that were not
// flushed.
void UserDefault::open(const std::string& filePath) {
    std::lock_guard lock(mutex_);
    openLocked(filePath);
}

std::string UserDefault::filePath() {
    std::lock_guard lock(mutex_);
    ensureOpenLocked();
    return path_;
}

// Makes opening lazy: the default file is read on the first access, and again on the first access
// after reset(), unless open() named another file before that.
void UserDefault::ensureOpenLocked() {
    if (!opened_) openLocked(FileUtils::instance().getWritablePath() + kFileName);
}

void UserDefault::openLocked(const std::string& filePath) {
    path_ = filePath;
    opened_ = true;
    dirty_ = false;
    asidePending_ = false;
    values_.clear();

    const std::string backupPath = path_ + kBackupSuffix;
    removeStaleScratch(path_);
    moveAsideUnlessPlainFile(backupPath);
    LoadedFile main = loadFile(path_);
    if (main.complete) {
        values_ = std::move(main.parsed.values);
        return;
    }
    LoadedFile backup = loadFile(backupPath);
    if (!main.present) {
        // Only the backup left: someone removed the file. Take the backup and write the file
        // back at the next flush.
        if (backup.complete) {
            values_ = std::move(backup.parsed.values);
            dirty_ = true;
            logWarning(kLogTag, "settings file \"" + path_ + "\" is missing; using its backup \"" + backupPath + "\"");
        }
        return;
    }

    // The file is there but does not read whole. Keep it for a human to look at, start from
    // the backup, and lay every entry that still reads on top: they are newer than the backup.
    std::string message = "settings file \"" + path_ + "\" is corrupt (" + main.error + "): ";
    const std::string aside = corruptName(path_);
    std::string error;
    std::string syncError;
    if (renameFile(path_, aside, error)) {
        syncFolder(folderOf(path_), syncError);
        message += "moved aside to \"" + aside + "\"";
    } else {
        asidePending_ = true;
        message += "could not be moved aside (" + error + ") and will not be overwritten";
    }
    if (backup.complete) values_ = std::move(backup.parsed.values);
    for (auto& [key, value] : main.parsed.values) values_.insert_or_assign(key, std::move(value));
    message += "; recovered " + std::to_string(main.parsed.values.size()) + " of its keys";
    if (main.parsed.rejectedEntries > 0) message += " (" + std::to_string(main.parsed.rejectedEntries) + " lost)";
    if (backup.complete)
        message += ", the rest from \"" + backupPath + "\"";
    else if (backup.present)
        message += "; the backup \"" + backupPath + "\" is unusable too (" + backup.error + "), the rest are defaults";
    else
        message += ", the rest are defaults";
    logError(kLogTag, message);

    dirty_ = true;
    // Put a whole file back in place at once, so a crash before the game's next flush does not
    // lose what was just recovered.
    if (!asidePending_) writeLocked();
}

bool UserDefault::writeLocked() {
    // Every save of a run that fails the same way (a read-only or full disk) is said once.
    const auto fail = [this](const std::string& error) {
        logErrorOnce(kLogTag, path_ + ": " + error, "cannot write settings file \"" + path_ + "\": " + error);
        return false;
    };
    if (asidePending_) {
        // Never replace a corrupt file that could not be moved aside: it may be all that is left.
        std::string error;
        const std::string aside = corruptName(path_);
        if (!pathExists(path_) || renameFile(path_, aside, error)) {
            asidePending_ = false;
        } else {
            return fail("the corrupt file there cannot be moved aside (" + std::string(errnoText()) + ")");
        }
    }
    const std::string dir = folderOf(path_);
    std::error_code ec;
    fs::create_directories(dir, ec);

    const std::string backupPath = path_ + kBackupSuffix;
    // Something may have appeared there since the store opened.
    moveAsideUnlessPlainFile(backupPath);
    std::string error;
    const std::string scratch = writeScratchSynced(path_, serializeStore(values_), error);
    bool ok = !scratch.empty();
    if (ok && pathExists(path_)) {
        // The file in place becomes the backup before the new one replaces it. A hard link
        // shares the already durable bytes; a copy stands in where links are not supported.
        std::string backupScratch;
        const int fd = createScratchFile(backupPath, backupScratch, error);
        ok = fd >= 0;
        if (ok) {
            ::close(fd);
            ::unlink(backupScratch.c_str());
            if (::link(path_.c_str(), backupScratch.c_str()) != 0) {
                FileReadResult current = FileUtils::instance().readFile(path_, kMaxFileBytes);
                backupScratch = current.ok ? writeScratchSynced(backupPath, current.data, error)
                                           : (error = "cannot read \"" + path_ + "\" to back it up: " + current.error,
                                              std::string());
                ok = !backupScratch.empty();
            }
        }
        ok = ok && moveScratch(backupScratch, backupPath, error) && syncFolder(dir, error);
    }
    ok = ok && moveScratch(scratch, path_, error) && syncFolder(dir, error);
    if (!ok) {
        if (!scratch.empty()) ::unlink(scratch.c_str());
        return fail(error);
    }
    dirty_ = false;
    return true;
}

bool UserDefault::flush() {
    bool ok = true;
    {
        std::lock_guard lock(mutex_);
        ensureOpenLocked();
        // A clean store is not written, yet the event below still goes out with ok true.
        // asidePending_ is tested as well, so a blocked file is retried at each flush even when no
        // value changed.
        if (dirty_ || asidePending_) ok = writeLocked();
    }
    StoreEvent event;
    event.kind = StoreEvent::Kind::Flush;
    event.ok = ok;
    notify(event);
    return ok;
}

// The pointer leads into values_, so it is good only while mutex_ is held and the key is neither
// changed nor removed. The getters copy what they need before unlocking.
const StoredValue* UserDefault::findLocked(const std::string& key) {
    ensureOpenLocked();
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// A missing key and a value that does not convert both give the default: a stored string "yes"
// reads as defaultValue, while "1" reads as true. Reading does not alter the stored value or its
// type. The numeric getters work the same way.
bool UserDefault::getBool(const std::string& key, bool defaultValue) {
    std::lock_guard lock(mutex_);
    const StoredValue* v = findLocked(key);
    return v ? convertTo<bool>(*v).value_or(defaultValue) : defaultValue;
}

// The stored type matters: a double 2.9 truncates to 2, but a string "2.9" is not a whole int text
// and gives the default.
int UserDefault::getInt(const std::string& key, int defaultValue) {
    std::lock_guard lock(mutex_);
    const StoredValue* v = findLocked(key);
    return v ? convertTo<int>(*v).value_or(defaultValue) : defaultValue;
}

float UserDefault::getFloat(const std::string& key, float defaultValue) {
    std::lock_guard lock(mutex_);
    const StoredValue* v = findLocked(key);
    return v ? convertTo<float>(*v).value_or(defaultValue) : defaultValue;
}

double UserDefault::getDouble(const std::string& key, double defaultValue) {
    std::lock_guard lock(mutex_);
    const StoredValue* v = findLocked(key);
    return v ? convertTo<double>(*v).value_or(defaultValue) : defaultValue;
}

// Each stored type has a text form, so the default is used only when the key is missing.
std::string UserDefault::getString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(mutex_);
    const StoredValue* v = findLocked(key);
    return v ? storedValueText(*v) : defaultValue;
}

void UserDefault::set(const std::string& key, StoredValue value) {
    // The event is filled in first because value is moved into the map further down.
    StoreEvent event;
    event.kind = StoreEvent::Kind::Set;
    event.key = key;
    event.type = storedTypeName(value);
    event.value = storedValueText(value);
    {
        std::lock_guard lock(mutex_);
        ensureOpenLocked();
        // Only a real change marks the store dirty. Variant equality includes the held type, so
        // int 1 over bool true is a change while int 1 over int 1 is not. The observer is told in
        // either case.
        auto it = values_.find(key);
        if (it == values_.end()) {
            values_.emplace(key, std::move(value));
            dirty_ = true;
        } else if (!(it->second == value)) {
            it->second = std::move(value);
            dirty_ = true;
        }
    }
    notify(event);
}

// The setter used last decides the type in the file: setInt and then setBool on one key turns an
// int entry into a bool entry.
void UserDefault::setBool(const std::string& key, bool value) { set(key, StoredValue{value}); }
void UserDefault::setInt(const std::string& key, int value) { set(key, StoredValue{value}); }
void UserDefault::setFloat(const std::string& key, float value) { set(key, StoredValue{value}); }
void UserDefault::setDouble(const std::string& key, double value) { set(key, StoredValue{value}); }
void UserDefault::setString(const std::string& key, const std::string& value) { set(key, StoredValue{value}); }

// Tells only that the key exists; a typed getter may still return its default if the value does
// not convert.
bool UserDefault::hasKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    return findLocked(key) != nullptr;
}

// Removing an unknown key leaves the store clean, and unlike set, a removal sends no event.
void UserDefault::removeKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    ensureOpenLocked();
    if (values_.erase(key) > 0) dirty_ = true;
}

// Returns a copy, so the caller can walk it without the lock and does not see later changes.
std::map<std::string, StoredValue> UserDefault::values() {
    std::lock_guard lock(mutex_);
    ensureOpenLocked();
    return values_;
}

void UserDefault::setObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

// Must be called without mutex_ held, since it locks it to copy the observer. The copy runs
// unlocked, so an observer may use the store or replace itself; one replaced by another thread at
// that moment can still receive this event.
void UserDefault::notify(const StoreEvent& event) {
    Observer observer;
    {
        std::lock_guard lock(mutex_);
        observer = observer_;
    }
    if (observer) observer(event);
}

// Forgets everything in memory without flushing, so unsaved changes are lost, while the files on
// disk stay as they are.
void UserDefault::reset() {
    std::lock_guard lock(mutex_);
    path_.clear();
    opened_ = false;
    dirty_ = false;
    asidePending_ = false;
    values_.clear();
    observer_ = nullptr;
}

}  // namespace engine

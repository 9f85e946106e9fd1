/*
 * Turns translation text into a key-to-text table and picks which language serves a locale. The
 * parser cuts the text into lines, trims each, splits it at '=' and checks the pieces before
 * storing them; a bad line adds an error and parsing goes on. Language matching first reduces a
 * locale to a code, then compares whole codes, then only their language parts. The functions share
 * no state, so they can be called in any order.
 */
#include "app/StringTable.hpp"

#include <cctype>

namespace {

// Dropping '\r' as well lets a file with CRLF line ends parse like one with plain newlines.
std::string_view trimmed(std::string_view s) {
    const std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    const std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Well-formed UTF-8 without overlong forms or surrogates, as cairo and espeak-ng need it.
bool isUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        unsigned min = 0, cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            n = 1, min = 0x80, cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            n = 2, min = 0x800, cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            n = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // i + n is the index of the sequence's last byte, so it must stay below size(); the loop
        // below can then read without a bounds check.
        if (i + n >= s.size()) return false;  // the sequence is cut short
        for (std::size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xc0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3f);
        }
        // `min` catches overlong forms: the bytes C0 AF decode to 0x2F, below the 0x80 that a
        // two-byte sequence must reach.
        if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += n + 1;
    }
    return true;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view languagePart(std::string_view code) { return code.substr(0, code.find('-')); }

}  // namespace

// The pointer leads into the map, so it must not outlive the table.
const std::string* StringTable::find(std::string_view key) const {
    const auto it = words.find(key);
    return it == words.end() ? nullptr : &it->second;
}

StringTableParse parseStringTable(std::string_view text, std::string code, const std::string& origin) {
    StringTableParse out;
    out.table.code = std::move(code);
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // A last line without a newline has end == npos; end + 1 would wrap to 0 and the loop
        // would never finish.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank lines and comments are skipped, so that errors give the line's real
        // place in the file.
        ++number;
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        auto fail = [&](const std::string& why) {
            out.errors.push_back(origin + ":" + std::to_string(number) + ": " + why);
        };
        // Only the first '=' splits: "a = b = c" gives the key "a" and the text "b = c".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            fail("no '=' between a key and its text");
            continue;
        }
        const std::string key(trimmed(line.substr(0, eq)));
        const std::string_view value = trimmed(line.substr(eq + 1));
        if (key.empty()) {
            fail("a text without a key");
        } else if (key.find_first_of(" \t") != std::string::npos) {
            fail("the key \"" + key + "\" has a space in it");
        } else if (value.empty()) {
            fail("the key \"" + key + "\" has no text");
        } else if (!isUtf8(value)) {
            fail("the text of \"" + key + "\" is not UTF-8");
        } else if (!out.table.words.emplace(key, std::string(value)).second) {
            fail("the key \"" + key + "\" is given twice; the first one is kept");
        }
    }
    return out;
}

std::string languageOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const std::size_t cut = locale.find_first_of(".@");
    std::string code(locale.substr(0, cut));
    for (char& c : code)
        if (c == '_') c = '-';
    // Tested after the cut, so "C.UTF-8" also names no language.
    if (code.empty() || code == "C" || code == "POSIX") return {};
    return code;
}

std::string matchLanguage(std::string_view asked, const std::vector<std::string>& available) {
    const std::string code = lower(languageOfLocale(asked));
    if (code.empty()) return {};
    for (const std::string& a : available)
        if (lower(a) == code) return a;
    // Reached only when no whole code matched. The first entry of `available` with the same
    // language wins, so the list's order decides between regions.
    const std::string_view language = languagePart(code);
    for (const std::string& a : available)
        if (lower(languagePart(a)) == language) return a;
    return {};
}

bool looksLikeLanguageCode(std::string_view code) {
    const std::string_view language = languagePart(code);
    if (language.size() < 2 || language.size() > 3) return false;
    for (char c : language)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    if (language.size() == code.size()) return true;
    // The sizes differ only when a '-' was found, so the + 1 skips it. "en-" leaves an empty
    // region and is refused, as is "zh-Hant-TW" for its second '-'.
    const std::string_view region = code.substr(language.size() + 1);
    if (region.size() < 2 || region.size() > 8) return false;
    for (char c : region)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

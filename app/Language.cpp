/*
 * Picks one language out of three sources and serves the game's texts from its table. The tables
 * are parsed once, on first use, and kept for the whole run, so g_spoken can point into them.
 * applyLanguage gathers the sources, lets chooseLanguage decide without touching any state, then
 * sets the spoken table and the pack folder together. The sources must be filled in before it
 * runs; until then gameText answers in English.
 */
#include "app/Language.hpp"

#include <deque>

#include "app/BuiltInStrings.hpp"
#include "app/StoredKeys.hpp"
#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/UserDefault.hpp"

std::string languageAsked;
std::string systemLanguage;

namespace {

constexpr const char* kTag = "language";
constexpr const char* kEnglish = "en";

const StringTable* g_spoken = nullptr;  // null: English

const StringTable& english() { return builtInLanguages().front(); }

std::string describe(std::string_view what, std::string_view code) {
    return std::string(what) + " \"" + std::string(code) + "\"";
}

}  // namespace

const std::vector<StringTable>& builtInLanguages() {
    // Built once and not changed afterwards: growing or reordering the vector later would leave
    // g_spoken dangling.
    static const std::vector<StringTable> tables = [] {
        std::vector<StringTable> out;
        std::vector<StringTable> others;
        for (std::size_t i = 0; i < kBuiltInStringsCount; ++i) {
            const BuiltInStrings& file = kBuiltInStrings[i];
            StringTableParse parsed = parseStringTable(file.text, file.code, std::string(file.code) + ".txt");
            // Errors do not discard a table: whatever was parsed from the file is still used.
            for (const std::string& e : parsed.errors) engine::logError(kTag, e);
            if (parsed.table.code == kEnglish)
                out.push_back(std::move(parsed.table));
            else
                others.push_back(std::move(parsed.table));
        }
        // english() takes the front element, so there must be one. The empty table put here makes
        // gameText fall through to the key itself.
        if (out.empty()) {
            engine::logError(kTag, "the game was built without its English words (en.txt)");
            out.emplace_back().code = kEnglish;
        }
        for (StringTable& t : others) out.push_back(std::move(t));
        return out;
    }();
    return tables;
}

std::vector<std::string> languageCodes() {
    std::vector<std::string> codes;
    for (const StringTable& t : builtInLanguages()) codes.push_back(t.code);
    return codes;
}

LanguageChoice chooseLanguage(std::string_view asked, std::string_view stored, std::string_view system,
                              const std::vector<std::string>& available) {
    const std::string fallback = available.empty() ? std::string(kEnglish) : available.front();
    // The first source that says something decides, served or not: a wrong --lang must not be
    // quietly replaced by whatever the system says.
    const std::pair<std::string_view, const char*> sources[] = {
        {asked, "--lang"}, {stored, "the stored setting \"Language\""}, {system, "the system's language"}};
    for (const auto& [value, what] : sources) {
        // A source that yields no language is skipped as silent. With nothing asked, "de" stored
        // and "fr_FR" from the system, the stored value decides: if no table matches it, the
        // result is English with a note, and the system's French is not tried.
        if (languageOfLocale(value).empty()) continue;
        std::string code = matchLanguage(value, available);
        if (!code.empty()) return {code, {}};
        return {fallback, "no translation for " + describe(what, value) + "; the game speaks English"};
    }
    return {fallback, {}};
}

std::string applyLanguage() {
    const std::string stored = engine::UserDefault::instance().getString(StoredKey::Language);
    const LanguageChoice choice = chooseLanguage(languageAsked, stored, systemLanguage, languageCodes());
    if (!choice.note.empty()) engine::logWarning(kTag, choice.note);
    // Cleared first, so that a change back to English drops the table of an earlier call; the loop
    // leaves English as null.
    g_spoken = nullptr;
    for (const StringTable& t : builtInLanguages())
        if (t.code == choice.code && t.code != kEnglish) g_spoken = &t;
    // English is the pack itself; every other language has its folder.
    engine::FileUtils::instance().setLanguageFolder(g_spoken ? g_spoken->code : std::string());
    engine::logInfo(kTag, "the game speaks " + choice.code);
    return choice.code;
}

const std::string& currentLanguage() { return g_spoken ? g_spoken->code : english().code; }

const std::string& gameText(std::string_view key) {
    if (g_spoken)
        if (const std::string* text = g_spoken->find(key)) return *text;
    if (const std::string* text = english().find(key)) return *text;
    // A deque keeps references to its elements valid when it grows at the end, which a vector
    // would not. Finding a key here again also keeps its error to one line.
    static std::deque<std::string> unknown;  // kept, so the reference stays good
    for (const std::string& k : unknown)
        if (k == key) return k;
    engine::logError(kTag, "no text for \"" + std::string(key) + "\" in any language");
    return unknown.emplace_back(key);
}

void resetLanguage() {
    languageAsked.clear();
    systemLanguage.clear();
    g_spoken = nullptr;
}

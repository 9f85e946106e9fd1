#pragma once
// One language's words by key, as its translations file gives them (assets/strings/<code>.txt):
// `key = text` lines, `#` comments. The game reads the files built into it; the asset generator
// reads the same files to write each language's pictures and voices.
//
// Plain C++ with no engine in it, so that the generator can build it too.

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct StringTable {
    std::string code;  // the language's code: "en", "es", "pt-BR"
    std::map<std::string, std::string, std::less<>> words;

    // The text of `key`, or null when the table has none.
    const std::string* find(std::string_view key) const;
};

struct StringTableParse {
    StringTable table;
    std::vector<std::string> errors;  // "origin:line: what is wrong", one each
};

// Reads a translations file's text. A bad line (no '=', no key, a key given twice, a text that
// is not UTF-8 or is empty) is one error naming its line and is left out; the good lines
// are kept.
StringTableParse parseStringTable(std::string_view text, std::string code, const std::string& origin);

// The language code a locale names, as the translations files are named: "pt_BR.UTF-8" gives
// "pt-BR", "de_DE@euro" gives "de-DE", "fr" gives "fr". Empty for "", "C" and "POSIX" (no
// language at all).
std::string languageOfLocale(std::string_view locale);

// The code among `available` that serves `asked` (a code or a locale), empty when none does:
// the same code (letter case aside), else the same language in another or no region ("pt-PT"
// and "pt" are served by "pt-BR", "fr-CA" by "fr").
std::string matchLanguage(std::string_view asked, const std::vector<std::string>& available);

// Whether a code has the shape of one: two or three letters, optionally a region after '-'
// ("en", "pt-BR", "es-419"). Used to tell language folders of the pack from other folders.
bool looksLikeLanguageCode(std::string_view code);

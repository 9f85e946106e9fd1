#pragma once
// The language the game speaks, and its words.
//
// It is chosen once, at launch: the run's `--lang` (languageAsked), else the stored setting
// "Language", else the system's (systemLanguage, which the front end fills in: on the desktop
// from LC_ALL, LC_MESSAGES or LANG), else English. A code no translation serves is one line
// and English. Its pictures and voices are then looked up in the pack's folder of that language
// first (es/QuitPopup.png before QuitPopup.png); the words the game hands to the host (message
// boxes, notices) come from its table.
//
// Every language built in is one translations file (assets/strings/<code>.txt). Main thread
// only, like the rest of the game state.

#include <string>
#include <string_view>
#include <vector>

#include "app/StringTable.hpp"

// The language asked for on the command line, for this run only; empty: none asked.
extern std::string languageAsked;
// The system's locale or language as the front end found it ("de_DE.UTF-8"); empty: none (the
// Android host has no call for its locale yet: a host picks a language through the stored
// setting, which it shares).
extern std::string systemLanguage;

// Every language built in, English first. A file that reads badly is reported, one line a
// fault, the first time this is asked.
const std::vector<StringTable>& builtInLanguages();
// Their codes, in the same order.
std::vector<std::string> languageCodes();

struct LanguageChoice {
    std::string code;  // one of the available codes
    std::string note;  // one line when a language asked for is not served; empty otherwise
};
// The choice of the rules above among `available` (English first); each source is a code or a
// locale, empty when it says nothing.
LanguageChoice chooseLanguage(std::string_view asked, std::string_view stored, std::string_view system,
                              const std::vector<std::string>& available);

// Chooses from this run's sources and the store, then speaks it: its words, and its folder of
// the pack. Returns the code.
std::string applyLanguage();
// The language spoken: "en" until applyLanguage.
const std::string& currentLanguage();

// The text of `key` in the language spoken, else in English, else the key itself (a key no
// table has is a fault of the game: one error line names it).
const std::string& gameText(std::string_view key);

// Back to English, with nothing asked (tests; resetGameState).
void resetLanguage();

// The game's languages: the translations built in, the choice among --lang, the stored setting
// and the system's, and a game played in Spanish (its pictures from the pack's Spanish folder,
// the host's messages in Spanish).

#include "app/Language.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/BuiltInStrings.hpp"
#include "app/GameState.hpp"
#include "engine/services/FileUtils.hpp"
#include "engine/services/UserDefault.hpp"
#include "tests/engine/TempFolder.hpp"
#include "tests/kitchen/KitchenRun.hpp"

using kitchentest::kMargin;

namespace {

// Drops the texts, so that two languages can be compared by their keys alone.
std::set<std::string> keysOf(const StringTable& t) {
    std::set<std::string> keys;
    for (const auto& [key, text] : t.words) keys.insert(key);
    return keys;
}

}  // namespace

TEST(Languages, EveryTranslationReadsCleanlyAndHasEveryEnglishKeyAndNoOther) {
    std::set<std::string> codes;
    for (const StringTable& t : builtInLanguages()) codes.insert(t.code);
    for (const char* needed : {"en", "es", "fr", "de", "pt-BR", "it"}) EXPECT_TRUE(codes.count(needed)) << needed;
    // English must come first: the next step takes the front table as the measure for all the
    // others.
    ASSERT_EQ(builtInLanguages().front().code, "en");

    const std::set<std::string> english = keysOf(builtInLanguages().front());
    // The keys the game itself hands to the host.
    for (const char* key : {"host.no_network", "host.photo_saved.title", "host.photo_saved",
                            "host.photo_not_saved.title", "host.photo_not_saved", "host.link_copied"})
        EXPECT_TRUE(english.count(key)) << key;
    // The raw texts are parsed again because the parse result carries the errors as well as the
    // table. The keys are then compared both ways, so a key left out and a key misspelt are each
    // named.
    for (std::size_t i = 0; i < kBuiltInStringsCount; ++i) {
        const StringTableParse parsed = parseStringTable(kBuiltInStrings[i].text, kBuiltInStrings[i].code, "built in");
        EXPECT_EQ(parsed.errors, std::vector<std::string>{}) << kBuiltInStrings[i].code;
        const std::set<std::string> keys = keysOf(parsed.table);
        for (const std::string& k : english) EXPECT_TRUE(keys.count(k)) << kBuiltInStrings[i].code << " lacks " << k;
        for (const std::string& k : keys) EXPECT_TRUE(english.count(k)) << kBuiltInStrings[i].code << " has " << k << ", which English has not";
    }
}

TEST(Languages, ReadsKeyAndTextLinesAndNamesEveryBadLineOnce) {
    const StringTableParse p = parseStringTable(
        "# a comment\n"
        "  greeting =  Hola, mundo  \n"
        "\n"
        "no equals sign here\n"
        " = a text without a key\n"
        "empty =\n"
        "two words = key with a space\n"
        "greeting = said twice\n"
        "broken = \xc3(\n"
        "question = ¿Salir del juego?\r\n",
        "es", "es.txt");
    EXPECT_EQ(p.table.code, "es");
    ASSERT_NE(p.table.find("greeting"), nullptr);
    EXPECT_EQ(*p.table.find("greeting"), "Hola, mundo");  // the first one is kept
    ASSERT_NE(p.table.find("question"), nullptr);
    // The carriage return of a Windows line ending is not part of the text.
    EXPECT_EQ(*p.table.find("question"), "¿Salir del juego?");
    EXPECT_EQ(p.table.words.size(), 2u);
    const std::vector<std::string> expected = {
        "es.txt:4: no '=' between a key and its text",
        "es.txt:5: a text without a key",
        "es.txt:6: the key \"empty\" has no text",
        "es.txt:7: the key \"two words\" has a space in it",
        "es.txt:8: the key \"greeting\" is given twice; the first one is kept",
        "es.txt:9: the text of \"broken\" is not UTF-8",
    };
    EXPECT_EQ(p.errors, expected);
}

// The sources are asked in the order --lang, stored setting, system, and the first that names a
// language settles it, even if no translation serves it. So a stored "klingon" gives English with
// a note and does not fall through to the system's German.
TEST(Languages, TheFirstSourceThatNamesALanguageDecidesAndOneNoTranslationServesIsEnglishWithOneLine) {
    struct Case {
        const char* asked;
        const char* stored;
        const char* system;
        const char* code;
        // Whether a note is expected: only when a language was named and none of the translations
        // serves it. "C" and "POSIX" name none, so English comes without a note.
        bool note;
    };
    const Case cases[] = {
        {"", "", "", "en", false},
        {"", "", "de_DE.UTF-8", "de", false},
        {"", "", "C.UTF-8", "en", false},        // no language at all
        {"", "", "POSIX", "en", false},
        {"", "", "pt_PT.UTF-8", "pt-BR", false},  // Portuguese, from the only Portuguese there is
        {"", "", "fr_CA@euro", "fr", false},
        {"", "", "en_GB.UTF-8", "en", false},
        {"", "", "ja_JP.UTF-8", "en", true},
        {"", "es", "de_DE.UTF-8", "es", false},   // the stored setting before the system
        {"it", "es", "de_DE.UTF-8", "it", false}, // --lang before both
        {"PT-br", "", "", "pt-BR", false},
        {"xx", "es", "de_DE.UTF-8", "en", true},  // a wrong --lang is not quietly replaced
        {"", "klingon", "de_DE.UTF-8", "en", true},
    };
    for (const Case& c : cases) {
        const LanguageChoice choice = chooseLanguage(c.asked, c.stored, c.system, languageCodes());
        EXPECT_EQ(choice.code, c.code) << c.asked << " | " << c.stored << " | " << c.system;
        EXPECT_EQ(!choice.note.empty(), c.note) << c.asked << " | " << c.stored << " | " << c.system << ": " << choice.note;
        // The note has to stay on one line.
        EXPECT_EQ(choice.note.find('\n'), std::string::npos);
    }
    // The note names the source and repeats the wrong value, so that a player can see what to
    // correct.
    EXPECT_NE(chooseLanguage("xx", "", "", languageCodes()).note.find("--lang \"xx\""), std::string::npos);
}

TEST(Languages, TheStoredSettingIsReadAtLaunchAndGivesTheWordsAndThePacksFolder) {
    tortivo_test::TempFolder dir;
    engine::FileUtils::instance().setWritablePath(dir.path());
    engine::UserDefault& store = engine::UserDefault::instance();
    store.open(dir.path() + "/UserDefault.xml");
    // Stored before applyLanguage() runs, as that call reads the setting and then switches the
    // words and the picture folder together.
    store.setString(StoredKey::Language, "de");
    EXPECT_EQ(applyLanguage(), "de");
    EXPECT_EQ(currentLanguage(), "de");
    EXPECT_EQ(engine::FileUtils::instance().languageFolder(), "de");
    EXPECT_EQ(gameText("host.no_network"), "Keine Internetverbindung");

    // Stands for --lang and wins over the "de" that is still in the store.
    languageAsked = "en";
    EXPECT_EQ(applyLanguage(), "en");
    EXPECT_EQ(engine::FileUtils::instance().languageFolder(), "") << "English is the pack itself";
    EXPECT_EQ(gameText("host.no_network"), "Not Connected to the Internet");
    // A key without a text comes back as itself.
    EXPECT_EQ(gameText("no.such.key"), "no.such.key");

    // The language, the store and the file lookup are shared by the whole process, so they are put
    // back for the tests that follow. The checks above are all EXPECTs, so a failed one still gets
    // here.
    resetLanguage();
    engine::UserDefault::instance().reset();
    engine::FileUtils::instance().reset();
}

namespace {

class InSpanish : public kitchentest::KitchenRun {};

}  // namespace

TEST_F(InSpanish, PicturesWithWordsComeFromTheSpanishFolderAndTheHostsMessagesAreSpanish) {
    start({.online = false, .language = "es"});
    // An ASSERT that fails inside start() leaves only start(), so the test has to stop itself
    // before it uses the run.
    if (HasFatalFailure()) return;
    const std::string pack = std::string(TORTIVO_ASSET_PACK_DIR) + "/";
    engine::FileUtils& files = engine::FileUtils::instance();
    // The lookup is by bare name: the Spanish copy is taken where there is one, otherwise the file
    // at the top of the pack.
    EXPECT_EQ(files.fullPathForFilename("QuitPopup.png"), pack + "es/QuitPopup.png");
    EXPECT_EQ(files.fullPathForFilename("ParentalGateWord_4.png"), pack + "es/ParentalGateWord_4.png");
    EXPECT_EQ(files.fullPathForFilename("GOOD_JOB.mp3"), pack + "es/GOOD_JOB.mp3");
    // "No" is "No": the English picture serves.
    EXPECT_EQ(files.fullPathForFilename("QuitPopupBtn_2.png"), pack + "QuitPopupBtn_2.png");
    // A picture without words has no Spanish copy.
    EXPECT_EQ(files.fullPathForFilename("cake_view_bg.png"), pack + "cake_view_bg.png");

    // The cake is chosen before the stage is entered.
    theCake().fruit = 2;
    theCake().shape = 3;
    enter(Stage::Oven);
    until(1.5 + kMargin);
    panel()->ShowCameraButton();
    ASSERT_TRUE(run_->tap("cameraButton"));
    run_->run(0.2 + kMargin);
    // The newest message to the host; null if the tap led to none, so it is checked before it is
    // read.
    const platform::Event* message = run_->last("message");
    ASSERT_NE(message, nullptr);
    // Compared with the Spanish words themselves and not with gameText(), which would agree with
    // the game even if both had fallen back to another language.
    EXPECT_EQ((*message)["title"].asString(), "Imagen guardada");
    EXPECT_EQ((*message)["text"].asString(), "¡Con éxito!");
}

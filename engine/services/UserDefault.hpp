#pragma once
// The stored-settings store: typed values by key, kept in one file in the writable directory.
//
// File format ("UserDefault.xml", UTF-8 XML, one element per key, sorted by key):
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <userDefault version="1">
//     <entry key="AdScale" type="float" value="0.9"/>
//     <entry key="IsRivewDone" type="bool" value="true"/>
//     <entry keyHex="00ff" type="string" valueHex="e2"/>
//   </userDefault>
//
// - type is one of "bool", "int", "float", "double", "string".
// - value is the text of the value: "true"/"false"; a decimal int; the shortest decimal text
//   that reads back to the same float or double ("nan", "inf" and "-inf" included); the string
//   itself. & < > " tab, line feed and carriage return are written as XML references.
// - A key or value that XML cannot carry (invalid UTF-8, control characters other than tab,
//   line feed and carriage return) is written instead as keyHex / valueHex: its bytes in
//   lower-case hexadecimal. Any byte string survives a round trip.
//
// Safety on disk. flush() writes a scratch file of its own ("UserDefault.xml.tmp-<process>-<n>",
// engine::createScratchFile: never one another writer uses), syncs it, hard-links the current
// file to "UserDefault.xml.bak" (the previous good copy) through another, renames the scratch
// file over "UserDefault.xml" and syncs the folder. A crash at any moment leaves the old or the new
// file whole. On loading, a file that does not parse completely is moved aside as
// "UserDefault.xml.corrupt-<epoch seconds>" (never deleted, never overwritten), reported in
// one error line naming both files, and the store starts from the backup copy, then from
// defaults, plus every entry of the corrupt file that still reads whole. Scratch files left by a
// flush that was killed are removed on loading; anything but a plain file standing where the
// backup goes (a folder, a link) is moved aside the same way, with one error line, so that it
// cannot fail every flush of the run. A flush that fails says so in one error line naming the
// file and the system's reason, once a run for the same reason (engine::logErrorOnce).
//
// Threads: every call is safe from any thread; observers are called outside the store's lock.

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// One stored value; the alternative held is its type.
using StoredValue = std::variant<bool, int, float, double, std::string>;

// "bool", "int", "float", "double" or "string".
const char* storedTypeName(const StoredValue& value);
// The value's text as the file holds it (strings unchanged).
std::string storedValueText(const StoredValue& value);

// What the store reports to its observer (the headless event log writes `store` and `flush`).
struct StoreEvent {
    enum class Kind { Set, Flush };
    Kind kind = Kind::Set;
    std::string key;    // Set: the key written
    std::string type;   // Set: its type name
    std::string value;  // Set: the value as text
    bool ok = true;     // Flush: whether everything reached the disk
};

// What parseStoreText hands back.
struct StoreParseResult {
    bool complete = false;  // the whole text is a valid store file
    std::string error;      // why not, in a few words, when not complete
    std::map<std::string, StoredValue> values;  // every entry that reads whole
    std::size_t rejectedEntries = 0;           // entries seen but unreadable
};

// Parses the text of a store file. A complete file gives all its values; any other text gives
// every entry that can still be read whole (a truncated or damaged entry is dropped, never
// guessed at). Never throws; any bytes are accepted.
StoreParseResult parseStoreText(std::string_view text);
// The text of a store file holding these values (the inverse of parseStoreText).
std::string serializeStore(const std::map<std::string, StoredValue>& values);

class UserDefault {
public:
    // Name of the store file inside the writable directory.
    static constexpr const char* kFileName = "UserDefault.xml";
    // Files beside it: the previous good copy, what a flush's scratch file adds to the name it
    // is for (then "-<process>-<n>") and the prefix of a corrupt file moved aside.
    static constexpr const char* kBackupSuffix = ".bak";
    static constexpr const char* kTempSuffix = ".tmp";
    static constexpr const char* kCorruptSuffix = ".corrupt-";
    // Largest store file that is read (bigger ones count as corrupt).
    static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

    using Observer = std::function<void(const StoreEvent&)>;

    // The game's store. On first use it opens kFileName in FileUtils' writable directory,
    // unless open() pointed it elsewhere before.
    static UserDefault& instance();

    // A store of its own (tests, tools); it opens the writable directory's file on first use
    // unless open() is called first.
    UserDefault() = default;
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // ---- File --------------------------------------------------------------------------------

    // Points the store at this file and loads it, replacing every value held in memory
    // (unflushed changes are dropped). Recovers from a corrupt file as described above; a
    // missing file is a fresh, empty store and not an error.
    void open(const std::string& filePath);
    // The file the store reads and writes (opens the default file first if none is open).
    std::string filePath();
    // Writes every value to the file, atomically and durably; skips the disk when nothing
    // changed since the last successful write. Returns false (after one error line naming the
    // file) when the file could not be written; the values stay in memory either way.
    bool flush();

    // ---- Typed values ------------------------------------------------------------------------
    // A missing key reads as the default given (false, 0, 0.0 or empty when none is). A key
    // stored with another type is converted: numbers and bools into each other (true is 1,
    // non-zero is true, out-of-range numbers clamp, NaN reads as the default of an int or bool); anything into a
    // string (its file text); a string into a number or bool only when its whole text is one.

    bool getBool(const std::string& key, bool defaultValue = false);
    int getInt(const std::string& key, int defaultValue = 0);
    float getFloat(const std::string& key, float defaultValue = 0.0f);
    double getDouble(const std::string& key, double defaultValue = 0.0);
    std::string getString(const std::string& key, const std::string& defaultValue = {});

    // Each setter stores the value under the key, replacing any earlier value of any type, and
    // tells the observer. Nothing reaches the disk before flush().
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);

    // Whether the key holds a value.
    bool hasKey(const std::string& key);
    // Removes the key (flush() makes it permanent).
    void removeKey(const std::string& key);
    // Every key and value (for dumps and tests).
    std::map<std::string, StoredValue> values();

    // ---- Observing and resetting -------------------------------------------------------------

    // Called after every set (kind Set) and every flush (kind Flush). Replaces the previous one;
    // an empty function removes it.
    void setObserver(Observer observer);
    // Back to the state at process start: no file open, no values, no observer. Nothing on
    // disk is touched.
    void reset();

private:
    void ensureOpenLocked();
    void openLocked(const std::string& filePath);
    bool writeLocked();
    void set(const std::string& key, StoredValue value);
    const StoredValue* findLocked(const std::string& key);
    void notify(const StoreEvent& event);

    std::mutex mutex_;
    std::string path_;
    bool opened_ = false;
    bool dirty_ = false;
    bool asidePending_ = false;  // a corrupt file could not be moved aside yet
    std::map<std::string, StoredValue> values_;
    Observer observer_;
};

}  // namespace engine

#pragma once
// The save file: typed values (int, bool, float, string) under string keys, kept in memory
// and written to disk only by Flush.
//
//   SaveFile file;                              // reads <save dir>/save.json at once
//   int best = file.Load<int>("USER_BEST_SCORE", 0);
//   file.Save<int>("USER_BEST_SCORE", 120);     // memory only
//   file.Flush();                               // the whole store, atomically
//
// On disk it is one JSON object, key -> value, written as every file of the player's is
// (engine/data/SaveFolder.h): a crash at any moment leaves either the old or the new file.
// Main thread only.
//
// Reading keeps what it can. A file that is not one JSON object, is not a regular file, is
// larger than 16 MB or is a symbolic link (never followed) is renamed aside
// (save.json.corrupt-<unix time>), reported once as an error, and the defaults apply. A
// value that cannot be read (a string with a lone surrogate escape, bytes that are not
// UTF-8 or a raw control character) costs only its own key, with one warning. Load reads an
// integral value written in another form (1234.0, 1.234e3, "1234") as that integer and holds
// one beyond 32 bits to the int's limit; a value it cannot take as the type asked for gives
// the default, and before a save could replace it a copy of the file as it was is kept
// (save.json.corrupt-<unix time>) and a warning names the key and the copy.
//
// Some runs do not save (CanSave() is false, each Flush fails and says why): the file is
// there but cannot be read (permission denied: it stays as it is), it cannot be moved
// aside, there is no per-user data folder, or another running game holds the folder (it
// reads the values and says once that the folder is in use). A failed flush is reported
// once; the same failure again only counts (FailedFlushes).

#include "engine/data/SaveFolder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

class SaveFile {
public:
    static constexpr const char* FILE_NAME = "save.json";

    /// One stored value. Integers are 32-bit; a JSON number with a fraction is a float.
    using Value = std::variant<int32_t, bool, float, std::string>;
    using Store = std::map<std::string, Value, std::less<>>;

    /// The folder save.json lives in: the override if one is set, else the per-user data
    /// folder (SDL's preference path for Facefall). Empty when there is none (no HOME, or it
    /// cannot be made): files opened there read nothing and never save, said once.
    static std::string DefaultDirectory();
    /// Overrides the default folder (the --save-dir flag, tests); empty restores the default.
    static void SetDefaultDirectory(std::string dir);

    /// Opens save.json in DefaultDirectory() and reads it into memory.
    SaveFile();
    /// Opens save.json in `directory`, locks the folder when it can, and reads the file into
    /// memory.
    explicit SaveFile(std::string directory);
    /// Opens another file of the same kind (options.json, ...) in `directory`.
    SaveFile(std::string directory, std::string fileName);

    /// False when this file is never written in this run (see the top of this header).
    bool CanSave() const { return noSave_.empty(); }
    /// Writes of the player's files in this process that wrote nothing (failed flushes of
    /// any SaveFile among them), since it started.
    static long long FailedFlushes();

    /// The value under `key`, or `defaultValue` when it is missing or cannot be read as T
    /// (said once per key, see the top of this header).
    template <class T>
    T Load(std::string_view key, T defaultValue) const {
        static_assert(IsStorable<T> && !std::is_pointer_v<T>, "SaveFile loads int, bool, float and std::string");
        return static_cast<T>(Read<Stored<T>>(key, Stored<T>(std::move(defaultValue))));
    }
    /// Stores `value` under `key` in memory. A float that is not finite is refused (JSON
    /// cannot hold it) with a warning, and the key keeps its previous value.
    template <class T>
    void Save(std::string_view key, const T& value) {
        static_assert(IsStorable<T>, "SaveFile stores int, bool, float and std::string");
        SaveValue(key, Value(Stored<T>(value)));
    }
    void Save(std::string_view key, const char* value) { SaveValue(key, Value(std::string(value))); }
    void SaveValue(std::string_view key, Value value);

    bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
    void DeleteKey(std::string_view key);
    void Clear();
    const Store& Values() const { return values_; }

    /// Writes the whole store to disk atomically. False (and one error line) on failure;
    /// the store in memory is kept either way.
    bool Flush();

    const std::string& Directory() const { return directory_; }
    /// Full path of the file (save.json unless another name was given).
    std::string FilePath() const;

    /// A key whose value Parse could not keep: null, an array, an object, a number beyond
    /// 32 bits or a float, or a string that cannot be read.
    struct Unkept {
        std::string what; // "null", "an array", "4294967296", ...
        /// Set for a number beyond the store's types: Load<int> holds it to the int's limit.
        std::optional<double> number = std::nullopt;
    };
    struct Contents {
        Store values;
        std::map<std::string, Unkept, std::less<>> unkept;
        /// Each key whose string could not be read (none: the key itself), and why.
        std::vector<std::pair<std::optional<std::string>, std::string>> unreadable;
    };
    /// Parses the text of a save file. An integral number is an int when 32 bits hold it
    /// (written with a fraction or an exponent, only where a float would round it).
    /// Keys whose values are not int, bool, float or string (null, arrays, objects, integers
    /// beyond 32 bits, numbers beyond a float such as 1e309 or a 400-digit integer, strings
    /// that cannot be read) are left out of the store, the other keys kept. Nullopt, with the
    /// reason in `error`, when the text is not one JSON object.
    static std::optional<Contents> ParseContents(std::string_view text, std::string* error = nullptr);
    /// ParseContents' store alone.
    static std::optional<Store> Parse(std::string_view text, std::string* error = nullptr);
    /// The JSON text Flush writes for a store (keys in sorted order, one per line).
    static std::string Serialize(const Store& values);

private:
    template <class T>
    using Stored = std::conditional_t<
        std::is_same_v<T, int>, int32_t,
        std::conditional_t<std::is_convertible_v<T, std::string_view> && !std::is_same_v<T, bool>, std::string, T>>;
    template <class T>
    static constexpr bool IsStorable =
        std::is_same_v<T, int> || std::is_same_v<T, int32_t> || std::is_same_v<T, bool> || std::is_same_v<T, float> ||
        std::is_same_v<T, std::string> || std::is_same_v<T, const char*>;

    /// The value under `key` as S, or `defaultValue` (explicitly instantiated for the
    /// stored types in the .cpp).
    template <class S>
    S Read(std::string_view key, S defaultValue) const;
    /// Says once per key that its value was not taken as it stands, keeping a copy of the
    /// file first where a save could replace it.
    void Note(std::string_view key, const std::string& what) const;
    /// Copies the file as it was read aside (once) where a save could replace it; what a
    /// warning adds about it ("; the file as it was is kept as ...").
    std::string KeepCopy() const;

    void ReadFromDisk();
    void SetAside(const std::string& reason);
    /// Turns saving off for this run, saying why once.
    void StopSaving(const std::string& reason);
    bool Fail(const std::string& message);
    /// Takes (or shares) the folder's lock if the folder exists; turns saving off when
    /// another process holds it.
    void LockFolder();

    std::string directory_;
    std::string fileName_ = FILE_NAME;
    Store values_;
    std::map<std::string, Unkept, std::less<>> unkept_;
    std::shared_ptr<SaveFolder::Lock> lock_;
    /// Why this run does not save; empty while it does.
    std::string noSave_;
    /// The file's bytes as read, until a save replaces it (for the copy Note keeps).
    std::string readText_;
    mutable std::string keptCopy_;
    mutable std::set<std::string, std::less<>> noted_;
    /// The last failure said, so that the same one again only counts.
    std::string lastFailure_;
};

} // namespace engine

#pragma once
// The save file: typed values (int, bool, float, string) under string keys, kept in memory
// and written to disk only by Flush.
//
//   SaveFile file;                              // reads <save dir>/save.json at once
//   int best = file.Load<int>("USER_BEST_SCORE", 0);
//   file.Save<int>("USER_BEST_SCORE", 120);     // memory only
//   file.Flush();                               // the whole store, atomically
//
// On disk it is one JSON object, key -> value. A flush writes a temporary file of its own in
// the same folder (save.json.tmp-<pid>-<n>, created new, never through a link), syncs it,
// renames it over save.json and syncs the folder, so a crash at any moment leaves either the
// old or the new file. A file that cannot be read or parsed is renamed aside
// (save.json.corrupt-<unix time>), reported once as an error, and the defaults apply. A
// value of another type than the one asked for counts as missing. Main thread only.
//
// Two games on one save folder would overwrite each other's saves. The first SaveFile of a
// process on a folder locks it (an advisory lock, held while any SaveFile of the process
// uses the folder); a SaveFile of another process on a locked folder reads the values, says
// once that the folder is in use, and never writes: each Flush fails with an error. The
// lock holder removes temporary files left by killed runs when it takes the lock.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

class SaveFile {
public:
    static constexpr const char* FILE_NAME = "save.json";

    /// One stored value. Integers are 32-bit; a JSON number with a fraction is a float.
    using Value = std::variant<int32_t, bool, float, std::string>;
    using Store = std::map<std::string, Value, std::less<>>;

    /// The folder save.json lives in: the override if one is set, else the per-user data
    /// folder (SDL's preference path for Facefall), else the working directory.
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

    /// False when another running game holds the save folder: this one never writes.
    bool CanSave() const { return !inUse_; }
    /// The lock this process holds on a save folder (shared by its SaveFiles there).
    struct FolderLock;

    /// The value under `key`, or `defaultValue` when it is missing or of another type.
    template <class T>
    T Load(std::string_view key, T defaultValue) const {
        static_assert(IsStorable<T> && !std::is_pointer_v<T>, "SaveFile loads int, bool, float and std::string");
        auto it = values_.find(key);
        if (it == values_.end()) return defaultValue;
        if constexpr (std::is_same_v<T, float>) {
            // A whole number written by hand (or by an older build) still reads as a float.
            if (auto* i = std::get_if<int32_t>(&it->second)) return static_cast<float>(*i);
        }
        if (auto* v = std::get_if<Stored<T>>(&it->second)) return static_cast<T>(*v);
        return defaultValue;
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
    void Clear() { values_.clear(); }
    const Store& Values() const { return values_; }

    /// Writes the whole store to disk atomically. False (and one error line) on failure;
    /// the store in memory is kept either way.
    bool Flush();

    const std::string& Directory() const { return directory_; }
    /// Full path of the file (save.json unless another name was given).
    std::string FilePath() const;

    /// Parses the text of a save file. Keys whose values are not int, bool, float or string
    /// (null, arrays, objects, integers beyond 32 bits, numbers beyond a float such as 1e309
    /// or a 400-digit integer) are skipped, the other keys kept. Nullopt, with the reason
    /// in `error`, when the text is not one JSON object.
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

    void ReadFromDisk();
    void SetAside(const std::string& reason);
    /// Takes (or shares) the folder's lock if the folder exists; sets inUse_ when another
    /// process holds it.
    void LockFolder();

    std::string directory_;
    std::string fileName_ = FILE_NAME;
    Store values_;
    std::shared_ptr<FolderLock> lock_;
    bool inUse_ = false;
};

} // namespace engine

#include "engine/data/SaveFile.h"

#include "engine/core/FloatChars.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A save file holds a handful of values; anything this large is not one of ours.
constexpr std::uintmax_t MAX_FILE_BYTES = 16u * 1024u * 1024u;

std::mutex gDirMutex;
std::string gDirOverride;

// Reads a flat JSON object without building a tree: scalars directly under the top-level
// object are kept, anything nested is skipped whatever its depth. Strings the scan before
// it found unreadable arrive empty; `badStrings` holds their places in the order strings
// come (keys and values alike) and why each cannot be read.
class FlatObjectReader : public nlohmann::json_sax<nlohmann::json> {
public:
    SaveFile::Contents contents;
    std::string error;
    const std::map<size_t, std::string>* badStrings = nullptr;

    bool null() override { return Skip({"null", std::nullopt}); }
    bool boolean(bool v) override { return Put(v); }
    bool number_integer(number_integer_t v) override {
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return Skip({std::to_string(v), double(v)});
        return Put(static_cast<int32_t>(v));
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<int32_t>::max()))
            return Skip({std::to_string(v), double(v)});
        return Put(static_cast<int32_t>(v));
    }
    bool number_float(number_float_t v, const string_t& text) override {
        // A whole number written with a fraction or an exponent (1234.0, 1.234e3) stays a float
        // (Load<int> takes it as that integer) where a float holds it exactly; one it would
        // round (16777217.0) is kept as the integer, so that no digit is lost.
        if (v == std::floor(v) && v >= std::numeric_limits<int32_t>::min() &&
            v <= std::numeric_limits<int32_t>::max() && static_cast<double>(static_cast<float>(v)) != v)
            return Put(static_cast<int32_t>(v));
        // Beyond a float's range the conversion itself would be undefined.
        if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) return Skip({text, v});
        return Put(static_cast<float>(v));
    }
    bool string(string_t& v) override {
        if (const std::string* why = Bad()) {
            if (depth_ == 1 && !keyBad_) contents.unreadable.emplace_back(key_, *why);
            return Skip({"a string that cannot be read (" + *why + ")"});
        }
        return Put(std::move(v));
    }
    bool binary(binary_t&) override { return Skip({"binary data", std::nullopt}); }
    bool start_object(std::size_t) override {
        if (depth_ == 0 && sawTop_) return Fail("more than one value at the top level");
        if (depth_ == 0) sawTop_ = true;
        if (depth_ == 1) Unkeep({"an object", std::nullopt});
        ++depth_;
        return true;
    }
    bool key(string_t& k) override {
        const std::string* why = Bad();
        if (depth_ != 1) return true;
        keyBad_ = why != nullptr;
        if (keyBad_) contents.unreadable.emplace_back(std::nullopt, *why);
        key_ = keyBad_ ? std::string() : std::move(k);
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) return Fail("the top level is an array, not an object");
        if (depth_ == 1) Unkeep({"an array", std::nullopt});
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        // The library's message already names the position; keep only its readable part.
        std::string what = e.what();
        if (auto colon = what.find("] "); colon != std::string::npos) what = what.substr(colon + 2);
        if (what.empty()) what = "syntax error at byte " + std::to_string(position);
        return Fail(what);
    }

private:
    /// Why the string arriving now cannot be read, or nullptr.
    const std::string* Bad() {
        const size_t place = strings_++;
        if (!badStrings) return nullptr;
        auto it = badStrings->find(place);
        return it == badStrings->end() ? nullptr : &it->second;
    }
    template <class V>
    bool Put(V v) {
        if (depth_ == 0) return Fail("the top level is not an object");
        if (depth_ == 1 && !keyBad_) {
            contents.unkept.erase(key_);
            contents.values.insert_or_assign(key_, SaveFile::Value(std::move(v)));
        }
        return true;
    }
    bool Skip(SaveFile::Unkept what) {
        if (depth_ == 0) return Fail("the top level is not an object");
        if (depth_ == 1) Unkeep(std::move(what));
        return true;
    }
    void Unkeep(SaveFile::Unkept what) {
        if (keyBad_) return;
        if (auto it = contents.values.find(key_); it != contents.values.end()) contents.values.erase(it);
        contents.unkept.insert_or_assign(key_, std::move(what));
    }
    bool Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    int depth_ = 0;
    bool sawTop_ = false;
    bool keyBad_ = false;
    size_t strings_ = 0;
    std::string key_;
};

/// Why the JSON string whose body (between the quotes) is `body` cannot be read, or nothing:
/// a lone surrogate escape, an unknown escape, bytes that are not UTF-8, a raw control
/// character.
std::optional<std::string> UnreadableString(std::string_view body) {
    auto hex4 = [&](size_t at, unsigned& out) {
        if (at + 4 > body.size()) return false;
        out = 0;
        for (size_t k = at; k < at + 4; ++k) {
            const char c = body[k];
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0) return false;
            out = out * 16 + unsigned(d);
        }
        return true;
    };
    for (size_t i = 0; i < body.size();) {
        const auto c = static_cast<unsigned char>(body[i]);
        if (c == '\\') {
            const char e = i + 1 < body.size() ? body[i + 1] : '\0';
            if (e != 'u') {
                if (std::strchr("\"\\/bfnrt", e) == nullptr || e == '\0') return "an unknown escape";
                i += 2;
                continue;
            }
            unsigned unit = 0;
            if (!hex4(i + 2, unit)) return "an unknown escape";
            i += 6;
            if (unit >= 0xDC00 && unit <= 0xDFFF) return "a lone surrogate escape";
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                unsigned low = 0;
                if (i + 1 >= body.size() || body[i] != '\\' || body[i + 1] != 'u' || !hex4(i + 2, low) ||
                    low < 0xDC00 || low > 0xDFFF)
                    return "a lone surrogate escape";
                i += 6;
            }
            continue;
        }
        if (c < 0x20) return "a raw control character";
        if (c < 0x80) {
            ++i;
            continue;
        }
        // UTF-8: the lead byte gives the length and the range of the second byte, which
        // rules out overlong forms, surrogates and code points past U+10FFFF.
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        }
        if (length == 0 || i + length > body.size()) return "bytes that are not UTF-8";
        for (size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(body[i + k]);
            if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return "bytes that are not UTF-8";
        }
        i += length;
    }
    return std::nullopt;
}

// Prepares a save file's text for the JSON reader, which would otherwise throw away every
// value of the file for one it cannot take: a number no double can hold (1e309, a
// 400-digit integer) outside strings becomes null, and a string that cannot be read becomes
// empty, its place noted in `badStrings`, so that only its own key falls back to its default.
std::string ReadableText(std::string_view text, std::map<size_t, std::string>& badStrings) {
    std::string out;
    out.reserve(text.size());
    size_t strings = 0;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            size_t end = i + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            if (end >= text.size()) { // unterminated: the reader reports it
                out.append(text.substr(i));
                break;
            }
            const std::string_view body = text.substr(i + 1, end - i - 1);
            if (auto why = UnreadableString(body)) {
                badStrings.emplace(strings, *why);
                out += "\"\"";
            } else {
                out.append(text.substr(i, end - i + 1));
            }
            ++strings;
            i = end + 1;
            continue;
        }
        if (c != '-' && !(c >= '0' && c <= '9')) {
            out += c;
            ++i;
            continue;
        }
        // A number token as JSON writes it: sign, digits, fraction, exponent.
        size_t end = i + (c == '-' ? 1 : 0);
        auto digits = [&] {
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        };
        digits();
        if (end < text.size() && text[end] == '.') {
            ++end;
            digits();
        }
        if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
            ++end;
            if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
            digits();
        }
        const std::string token(text.substr(i, end - i));
        const double v = std::strtod(token.c_str(), nullptr);
        out += std::isfinite(v) ? token : std::string("null");
        i = std::max(end, i + 1);
    }
    return out;
}

/// The number a string holds when it is written as JSON writes numbers ("1234", "-5",
/// "1.5e3"), else nothing.
std::optional<double> NumberInString(const std::string& s) {
    size_t i = 0;
    auto digits = [&] {
        const size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i > from;
    };
    if (i < s.size() && s[i] == '-') ++i;
    if (!digits()) return std::nullopt;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits()) return std::nullopt;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digits()) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    const double v = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

/// How a stored value reads in a message.
std::string Shown(const SaveFile::Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using V = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<V, bool>)
                return x ? "true" : "false";
            else if constexpr (std::is_same_v<V, std::string>)
                return nlohmann::json(x).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 40);
            else if constexpr (std::is_same_v<V, float>)
                return ShortestFloatText(x);
            else
                return std::to_string(x);
        },
        v);
}

template <class S>
std::string ShownDefault(const S& v) {
    return Shown(SaveFile::Value(v));
}

// The float's shortest decimal form as a double, so 0.1f is written "0.1", not
// "0.10000000149011612", and still reads back as the same float.
double ShortestDouble(float f) { return std::strtod(ShortestFloatText(f).c_str(), nullptr); }

std::string Errno() { return std::strerror(errno); }

} // namespace

void SaveFile::LockFolder() {
    bool inUse = false;
    lock_ = SaveFolder::TakeLock(directory_, inUse);
    if (!inUse) return;
    noSave_ = "the folder " + directory_ + " is in use by another running Facefall";
    // Said once for the folder, however many of this run's files live in it.
    static std::set<std::string> said;
    if (said.insert(directory_).second)
        Log::Error("save file: " + noSave_ + "; this run reads the saved values but will not save");
}

std::string SaveFile::DefaultDirectory() {
    std::lock_guard lock(gDirMutex);
    if (!gDirOverride.empty()) return gDirOverride;
    static const std::string prefPath = [] {
        std::string dir;
        if (char* p = SDL_GetPrefPath("Facefall", "Facefall")) {
            dir = p;
            SDL_free(p);
        }
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        // Nowhere the player did not ask for: without its folder the game does not save.
        if (dir.empty())
            Log::Error(std::string("save file: there is no per-user data folder (") + SDL_GetError() +
                       "); this run will not save (--save-dir DIR names a folder to save in)");
        return dir;
    }();
    return prefPath;
}

void SaveFile::SetDefaultDirectory(std::string dir) {
    std::lock_guard lock(gDirMutex);
    gDirOverride = std::move(dir);
}

long long SaveFile::FailedFlushes() { return SaveFolder::FailedWrites(); }

SaveFile::SaveFile() : SaveFile(DefaultDirectory()) {}

SaveFile::SaveFile(std::string directory) : SaveFile(std::move(directory), FILE_NAME) {}

SaveFile::SaveFile(std::string directory, std::string fileName)
    : directory_(std::move(directory)), fileName_(std::move(fileName)) {
    if (directory_.empty()) { // DefaultDirectory found none and said so
        noSave_ = "there is no per-user data folder (--save-dir DIR names one)";
        return;
    }
    LockFolder();
    ReadFromDisk();
}

std::string SaveFile::FilePath() const { return (fs::path(directory_) / fileName_).string(); }

void SaveFile::SaveValue(std::string_view key, Value value) {
    if (auto* f = std::get_if<float>(&value); f && !std::isfinite(*f)) {
        Log::Warning("save file: refused to store a value that is not a finite number under \"" + std::string(key) +
                     "\"");
        return;
    }
    unkept_.erase(std::string(key));
    values_.insert_or_assign(std::string(key), std::move(value));
}

void SaveFile::DeleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    if (auto it = unkept_.find(key); it != unkept_.end()) unkept_.erase(it);
}

void SaveFile::Clear() {
    values_.clear();
    unkept_.clear();
}

template <>
int32_t SaveFile::Read<int32_t>(std::string_view key, int32_t defaultValue) const {
    constexpr double LOW = std::numeric_limits<int32_t>::min(), HIGH = std::numeric_limits<int32_t>::max();
    // A whole number beyond the int is held to its limit; a fraction is no integer.
    auto whole = [&](double v, const std::string& shown) -> std::optional<int32_t> {
        if (v != std::floor(v)) return std::nullopt;
        if (v >= LOW && v <= HIGH) return static_cast<int32_t>(v);
        const int32_t held = v < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
        Note(key, "holds " + shown + ", beyond a 32-bit integer; it reads as " + std::to_string(held));
        return held;
    };
    const std::string def = ShownDefault(defaultValue);
    if (auto it = values_.find(key); it != values_.end()) {
        const Value& v = it->second;
        if (auto* i = std::get_if<int32_t>(&v)) return *i;
        std::optional<double> number;
        if (auto* f = std::get_if<float>(&v)) number = *f;
        if (auto* text = std::get_if<std::string>(&v)) number = NumberInString(*text);
        if (number)
            if (auto n = whole(*number, Shown(v))) return *n;
        Note(key, "holds " + Shown(v) + ", not a whole number; it reads as " + def);
        return defaultValue;
    }
    if (auto it = unkept_.find(key); it != unkept_.end()) {
        if (it->second.number)
            if (auto n = whole(*it->second.number, it->second.what)) return *n;
        Note(key, "holds " + it->second.what + ", not a whole number; it reads as " + def);
    }
    return defaultValue;
}

template <>
float SaveFile::Read<float>(std::string_view key, float defaultValue) const {
    if (auto it = values_.find(key); it != values_.end()) {
        if (auto* f = std::get_if<float>(&it->second)) return *f;
        // A whole number written by hand (or by an older build) still reads as a float.
        if (auto* i = std::get_if<int32_t>(&it->second)) return static_cast<float>(*i);
        Note(key, "holds " + Shown(it->second) + ", not a number; it reads as " + ShownDefault(defaultValue));
        return defaultValue;
    }
    if (auto it = unkept_.find(key); it != unkept_.end()) {
        const auto& n = it->second.number;
        if (n && std::abs(*n) <= std::numeric_limits<float>::max()) return static_cast<float>(*n);
        Note(key,
             "holds " + it->second.what + ", not a number a float holds; it reads as " + ShownDefault(defaultValue));
    }
    return defaultValue;
}

template <class S>
S SaveFile::Read(std::string_view key, S defaultValue) const {
    static_assert(std::is_same_v<S, bool> || std::is_same_v<S, std::string>);
    const char* kind = std::is_same_v<S, bool> ? "true or false" : "a string";
    if (auto it = values_.find(key); it != values_.end()) {
        if (auto* v = std::get_if<S>(&it->second)) return *v;
        Note(key, "holds " + Shown(it->second) + ", not " + kind + "; it reads as " + ShownDefault(defaultValue));
    } else if (auto un = unkept_.find(key); un != unkept_.end()) {
        Note(key, "holds " + un->second.what + ", not " + kind + "; it reads as " + ShownDefault(defaultValue));
    }
    return defaultValue;
}
template bool SaveFile::Read<bool>(std::string_view, bool) const;
template std::string SaveFile::Read<std::string>(std::string_view, std::string) const;

void SaveFile::Note(std::string_view key, const std::string& what) const {
    if (noted_.count(key)) return;
    noted_.emplace(key);
    Log::Warning("save file " + FilePath() + ": \"" + std::string(key) + "\" " + what + KeepCopy());
}

std::string SaveFile::KeepCopy() const {
    if (readText_.empty() || !CanSave() || SaveFolder::WritesHeld()) return {}; // nothing a save would replace
    if (keptCopy_.empty()) {
        const std::string aside = SaveFolder::AsideName(FilePath());
        if (const std::string error = SaveFolder::WriteNew(directory_, aside, readText_); !error.empty())
            return "; the file as it was could not be kept (" + error + ") and the next save replaces it";
        keptCopy_ = aside;
    }
    return "; the file as it was is kept as " + keptCopy_;
}

std::optional<SaveFile::Contents> SaveFile::ParseContents(std::string_view text, std::string* error) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        if (error) *error = "the file is empty";
        return std::nullopt;
    }
    FlatObjectReader reader;
    std::map<size_t, std::string> badStrings;
    reader.badStrings = &badStrings;
    bool ok = false;
    try {
        const std::string readable = ReadableText(text, badStrings);
        ok = nlohmann::json::sax_parse(readable.begin(), readable.end(), &reader);
    } catch (const std::exception& e) {
        reader.error = e.what();
        ok = false;
    }
    if (!ok) {
        if (error) *error = reader.error.empty() ? "not a JSON object" : reader.error;
        return std::nullopt;
    }
    return std::move(reader.contents);
}

std::optional<SaveFile::Store> SaveFile::Parse(std::string_view text, std::string* error) {
    auto contents = ParseContents(text, error);
    if (!contents) return std::nullopt;
    return std::move(contents->values);
}

std::string SaveFile::Serialize(const Store& values) {
    nlohmann::json obj = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        std::visit(
            [&, &k = key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, float>)
                    obj[k] = ShortestDouble(v);
                else
                    obj[k] = v;
            },
            value);
    }
    // Strings are kept as given; bytes that are not UTF-8 are replaced rather than failing.
    return obj.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void SaveFile::ReadFromDisk() {
    values_.clear();
    unkept_.clear();
    readText_.clear();
    const std::string path = FilePath();
    SaveFolder::Read read = SaveFolder::ReadWhole(path, MAX_FILE_BYTES);
    if (read.status == SaveFolder::Read::Status::Missing) return; // first run
    if (read.status == SaveFolder::Read::Status::Denied) {
        // Unreadable is not damaged: the file stays, and no save replaces it.
        StopSaving(path + " " + read.reason + "; it is left as it is");
        return;
    }
    if (read.status == SaveFolder::Read::Status::Bad) {
        SetAside(read.reason);
        return;
    }
    std::string& text = read.text;
    std::string why;
    auto parsed = ParseContents(text, &why);
    if (!parsed) {
        SetAside("is not a valid save file: " + why);
        return;
    }
    values_ = std::move(parsed->values);
    unkept_ = std::move(parsed->unkept);
    readText_ = std::move(text);
    if (parsed->unreadable.empty()) return;
    std::string keys, reasons;
    for (const auto& [key, reason] : parsed->unreadable) {
        if (!keys.empty()) keys += ", ";
        keys += key ? "\"" + *key + "\"" : std::string("a key that cannot be read");
        if (reasons.find(reason) == std::string::npos) reasons += (reasons.empty() ? "" : ", ") + reason;
        if (key) noted_.insert(*key);
    }
    const bool many = parsed->unreadable.size() > 1;
    Log::Warning("save file " + path + ": the value" + (many ? "s" : "") + " of " + keys + " cannot be read (" +
                 reasons + ") and take" + (many ? "" : "s") + " the default" + KeepCopy());
}

void SaveFile::StopSaving(const std::string& reason) {
    if (!noSave_.empty()) return;
    noSave_ = reason;
    Log::Error("save file " + reason + "; this run will not save");
}

void SaveFile::SetAside(const std::string& reason) {
    const std::string path = FilePath();
    if (!CanSave() || SaveFolder::WritesHeld()) { // the file is the other game's, or the player's, to keep
        Log::Error("save file " + path + " " + reason + "; using defaults");
        return;
    }
    const std::string aside = SaveFolder::AsideName(path);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        // Saving would put the only copy of what was there out of reach.
        const std::string error = Errno();
        noSave_ = path + " " + reason + " and cannot be moved aside (" + error + ")";
        Log::Error("save file " + path + " " + reason + "; it could not be moved aside (" + error +
                   "), so it is left as it is and this run will not save; using defaults");
        return;
    }
    SaveFolder::SyncFolder(directory_);
    Log::Error("save file " + path + " " + reason + "; kept as " + aside + "; using defaults");
}

bool SaveFile::Fail(const std::string& message) {
    SaveFolder::CountFailedWrite();
    // The same failure save after save (a full disk, a locked folder) is said once; the
    // exit status and the count at exit still see each one.
    if (message != lastFailure_) {
        Log::Error(message);
        SaveFolder::TellPage(message);
    }
    lastFailure_ = message;
    return false;
}

bool SaveFile::Flush() {
    if (SaveFolder::WritesHeld()) return true;
    if (!CanSave()) return Fail("save file: not saved; " + noSave_);
    std::error_code ec;
    fs::create_directories(directory_, ec);
    if (!lock_) LockFolder(); // the folder may only exist now
    if (!CanSave()) return Fail("save file: not saved; " + noSave_);
    const std::string error = SaveFolder::WriteAtomically(directory_, FilePath(), Serialize(values_));
    if (!error.empty()) return Fail("save file: " + error);
    // What was read is replaced: a copy kept from now on would not be the file as it was.
    readText_.clear();
    lastFailure_.clear();
    return true;
}

} // namespace engine

#pragma once
// Base of the player data records. A record keeps its values as plain fields; Save stores
// them in the shared save file's memory (no disk write), Load reads them back with the
// record's defaults for missing keys. A record lists its fields once, as RecordFields of
// key, member and default, and both operations go through that list:
//
//   void UserGameRecordData::Save() { SaveFields(*this, FIELDS); }
//   void UserGameRecordData::Load() { LoadFields(*this, FIELDS); }

#include "framework/data/EasyDataHelper.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <tuple>

class UserDataController;

namespace KWGameUtil {

/// One saved value of a record: its key, the member that holds it, its value when the key is
/// missing, and the least value a read keeps (a smaller one, written by hand or by another
/// program, reads as this).
template <class Record, class T>
struct RecordField {
    const char* key;
    T Record::*member;
    T defaultValue;
    T least = std::numeric_limits<T>::lowest();
};

class UserDataBase {
public:
    virtual ~UserDataBase() = default;
    /// Stores every field under its key in the shared save file's memory. Does not flush.
    virtual void Save() = 0;
    /// Reloads the values last stored by Save (or the file's, or the defaults).
    void Init() { Load(); }

protected:
    /// Sets every field from its key, or to its default where the key is missing.
    virtual void Load() = 0;

    /// The only way a record touches the file; the save file is looked up on every call.
    template <class T>
    static void SaveData(std::string_view key, const T& value) {
        EasyDataHelper::Instance().GetSaveFile().Save<T>(key, value);
    }
    template <class T>
    static T LoadData(std::string_view key, T defaultValue) {
        return EasyDataHelper::Instance().GetSaveFile().Load<T>(key, defaultValue);
    }

    /// Save and Load of a record whose fields are `fields`, in their order.
    template <class Record, class... T>
    static void SaveFields(const Record& record, const std::tuple<RecordField<Record, T>...>& fields) {
        std::apply([&](const auto&... f) { (SaveData(f.key, record.*f.member), ...); }, fields);
    }
    template <class Record, class... T>
    static void LoadFields(Record& record, const std::tuple<RecordField<Record, T>...>& fields) {
        std::apply(
            [&](const auto&... f) { ((record.*f.member = std::max(f.least, LoadData(f.key, f.defaultValue))), ...); },
            fields);
    }

private:
    friend class ::UserDataController; // loads the records at start-up
};

} // namespace KWGameUtil

#pragma once
// Base of the player data records. A record keeps its values as plain fields; Save stores
// them in the shared save file's memory (no disk write), Load reads them back with the
// record's defaults for missing keys.

#include "framework/data/EasyDataHelper.h"

#include <string_view>

namespace KWGameUtil {

class UserDataBase {
public:
    virtual ~UserDataBase() = default;
    /// Stores every field under its key in the shared save file's memory. Does not flush.
    virtual void Save() = 0;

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
};

} // namespace KWGameUtil

/*
 * Hands callers one shared save file, so values stored by a record stay in memory until
 * SaveAllToFile flushes them.
 */
#include "framework/data/EasyDataHelper.h"

namespace KWGameUtil {

EasyDataHelper::EasyDataHelper() : _saveDatafile(std::make_unique<engine::SaveFile>()) {}

engine::SaveFile& EasyDataHelper::GetSaveFile() {
    if (!_saveDatafile) _saveDatafile = std::make_unique<engine::SaveFile>();
    return *_saveDatafile;
}

bool EasyDataHelper::SaveAllToFile() { return GetSaveFile().Flush(); }

} // namespace KWGameUtil

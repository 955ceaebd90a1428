#pragma once
// Owner of the one save file the player data records share. Created on first use in a run
// (an engine), which reads the device's file into memory; every later load and save of the
// run uses that copy.

#include "engine/data/SaveFile.h"
#include "framework/util/Singleton.h"

#include <memory>

namespace KWGameUtil {

class EasyDataHelper : public Singleton<EasyDataHelper> {
public:
    /// The shared save file; opened (from the default save folder) if there is none yet.
    engine::SaveFile& GetSaveFile();
    /// Writes the whole in-memory store to the device's file. False if the write failed.
    bool SaveAllToFile();

private:
    friend class Singleton<EasyDataHelper>;
    EasyDataHelper();

    std::unique_ptr<engine::SaveFile> _saveDatafile;
};

} // namespace KWGameUtil

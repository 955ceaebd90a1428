#pragma once
// The music and sound switches. The setters change memory only; the caller saves.

#include "framework/data/UserDataBase.h"

namespace KWGameUtil {

class UserSettingData final : public UserDataBase {
public:
    // "MUISC" is the key's spelling in every existing save file.
    static constexpr const char* VELKOR_SETTING_MUISC = "VELKOR_SETTING_MUISC";
    static constexpr const char* VELKOR_SETTING_SOUND = "VELKOR_SETTING_SOUND";

    bool IsMusicOn() const { return _isMusicOn; }
    bool IsSoundOn() const { return _isSoundOn; }
    void ChangeMusicState(bool isOn) { _isMusicOn = isOn; }
    void ChangeSoundState(bool isOn) { _isSoundOn = isOn; }

    void Save() override;

protected:
    void Load() override;

private:
    static auto Fields();

    bool _isMusicOn = true;
    bool _isSoundOn = true;
};

} // namespace KWGameUtil

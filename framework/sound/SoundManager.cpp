/*
 * Holds each started audio in one of three maps by kind, keyed by ID, beside the global volumes,
 * all in the state that S() returns. The play calls look for a duplicate when asked to, then go
 * through StartAudio, which registers the audio and starts it. Stop, pause and resume only pass
 * the request on to the registered audios. Removal happens in Step, once an audio reports itself
 * finished, or in ReleaseAll.
 */
#include "framework/sound/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/sound/AudioSourcePool.h"

#include <algorithm>
#include <vector>

namespace KWGameUtil {

void SoundManager::SetGlobalVolume(float v) {
    // Values outside 0 to 1 are pulled to the nearer end: 1.5 is stored as 1, -0.2 as 0.
    S().globalVolume = std::clamp(v, 0.f, 1.f);
    ApplyVolumes();
}
void SoundManager::SetGlobalMusicVolume(float v) {
    S().globalMusicVolume = std::clamp(v, 0.f, 1.f);
    ApplyVolumes();
}
void SoundManager::SetGlobalSoundsVolume(float v) {
    S().globalSoundsVolume = std::clamp(v, 0.f, 1.f);
    ApplyVolumes();
}

// Updates with zero seconds, so the new volumes are taken up without time passing; finished audios
// stay registered until Step removes them.
void SoundManager::ApplyVolumes() {
    // Heard from the next mix on, not a frame later.
    for (AudioMap* m : {&S().music, &S().sounds, &S().uiSounds})
        for (auto& [id, a] : *m) a->Update(0);
}

SoundManager::AudioMap& SoundManager::Map(Audio::AudioType type) {
    switch (type) {
    case Audio::AudioType::Music:
        return S().music;
    case Audio::AudioType::Sound:
        return S().sounds;
    default:
        return S().uiSounds;
    }
}

Audio* SoundManager::Find(AudioMap& map, int id) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second.get();
}

// Compares the shared pointers, not the sound data, and returns the match with the lowest ID, as
// the map is ordered. Callers check for a null clip first, since null would match an audio that
// has no clip.
Audio* SoundManager::FindByClip(AudioMap& map, const std::shared_ptr<engine::AudioClip>& clip) {
    for (auto& [id, a] : map)
        if (a->Clip() == clip) return a.get();
    return nullptr;
}

int SoundManager::StartAudio(Audio::AudioType type, std::shared_ptr<engine::AudioClip> clip, bool loop, bool persist,
                             float volume, float fadeIn, float fadeOut, float atTime,
                             std::optional<engine::Vec3> position) {
    Instance(); // the sources live on the manager's object
    if (!clip) engine::Log::Error("sound manager: played an audio without a clip");
    auto audio = std::make_unique<Audio>(type, std::move(clip), loop, persist, volume, fadeIn, fadeOut, position);
    Audio* a = audio.get();
    Map(type).emplace(a->AudioID(), std::move(audio));
    a->SetStartTime(atTime);
    a->Play(volume);
    return a->AudioID();
}

int SoundManager::PlayMusic(std::shared_ptr<engine::AudioClip> clip, float volume, bool loop, bool persist,
                            float atTime) {
    return PlayMusic(std::move(clip), volume, loop, persist, MUSIC_FADE_SECONDS, MUSIC_FADE_SECONDS, atTime);
}

int SoundManager::PlayMusic(std::shared_ptr<engine::AudioClip> clip, float volume, bool loop, bool persist,
                            float fadeInSeconds, float fadeOutSeconds, float atTime) {
    if (IgnoreDuplicateMusic && clip)
        if (Audio* dup = FindByClip(S().music, clip)) return dup->AudioID();
    // Must come before StartAudio, or the new music would be stopped along with the old.
    StopAllMusic();
    return StartAudio(Audio::AudioType::Music, std::move(clip), loop, persist, volume, fadeInSeconds, fadeOutSeconds,
                      atTime, std::nullopt);
}

int SoundManager::PlaySound(std::shared_ptr<engine::AudioClip> clip, float volume, bool loop,
                            std::optional<engine::Vec3> position, bool ignoreDuplicate) {
    // Either the call's own flag or the global one is enough. The audio found keeps its volume,
    // loop and position, as this call's arguments are dropped.
    if ((ignoreDuplicate || IgnoreDuplicateSounds) && clip)
        if (Audio* dup = FindByClip(S().sounds, clip)) return dup->AudioID();
    return StartAudio(Audio::AudioType::Sound, std::move(clip), loop, false, volume, 0, 0, 0, position);
}

int SoundManager::PlayUISound(std::shared_ptr<engine::AudioClip> clip, float volume) {
    if (IgnoreDuplicateUISounds && clip)
        if (Audio* dup = FindByClip(S().uiSounds, clip)) return dup->AudioID();
    return StartAudio(Audio::AudioType::UISound, std::move(clip), false, false, volume, 0, 0, 0, std::nullopt);
}

Audio* SoundManager::GetAudio(int id) {
    if (Audio* a = Find(S().music, id)) return a;
    if (Audio* a = Find(S().sounds, id)) return a;
    return Find(S().uiSounds, id);
}
Audio* SoundManager::GetMusicAudio(int id) { return Find(S().music, id); }
Audio* SoundManager::GetSoundAudio(int id) { return Find(S().sounds, id); }
Audio* SoundManager::GetUISoundAudio(int id) { return Find(S().uiSounds, id); }
size_t SoundManager::AudioCount() { return S().music.size() + S().sounds.size() + S().uiSounds.size(); }

void SoundManager::StopAll() {
    StopAllMusic();
    StopAllSounds();
    StopAllUISounds();
}
void SoundManager::StopAllMusic() {
    // The entry stays in the map until Step finds it finished, so AudioCount does not fall here.
    for (auto& [id, a] : S().music) a->Stop();
}
void SoundManager::StopAllSounds() {
    for (auto& [id, a] : S().sounds) a->Stop();
}
void SoundManager::StopAllUISounds() {
    for (auto& [id, a] : S().uiSounds) a->Stop();
}
// Interface sounds are left out here and in ResumeAll, though StopAll includes them.
void SoundManager::PauseAll() {
    PauseAllMusic();
    PauseAllSounds();
}
void SoundManager::PauseAllMusic() {
    for (auto& [id, a] : S().music) a->Pause();
}
void SoundManager::PauseAllSounds() {
    for (auto& [id, a] : S().sounds) a->Pause();
}
void SoundManager::ResumeAll() {
    ResumeAllMusic();
    ResumeAllSounds();
}
void SoundManager::ResumeAllMusic() {
    for (auto& [id, a] : S().music) a->Resume();
}
void SoundManager::ResumeAllSounds() {
    for (auto& [id, a] : S().sounds) a->Resume();
}

void SoundManager::ReleaseAll() {
    for (AudioMap* m : {&S().music, &S().sounds, &S().uiSounds}) {
        // With the map moved out first, Release runs on audios that lookups no longer find, and a
        // change to the registered map cannot upset the loop. The clear is needed because a
        // moved-from map is not guaranteed to be empty.
        AudioMap doomed = std::move(*m);
        m->clear();
        for (auto& [id, a] : doomed) a->Release();
    }
}

void SoundManager::Step(float dt) {
    AudioSourcePool::Update();
    for (AudioMap* m : {&S().music, &S().sounds, &S().uiSounds}) {
        // Finished IDs are gathered first because erasing inside the range-for would invalidate
        // its iterator.
        std::vector<int> done;
        for (auto& [id, a] : *m) {
            a->Update(dt);
            if (a->Finished()) done.push_back(id);
        }
        for (int id : done) {
            auto it = m->find(id);
            // Covers an ID that went while an earlier one was released: with 4 and 7 done, 7 may
            // be gone by its turn.
            if (it == m->end()) continue;
            std::unique_ptr<Audio> a = std::move(it->second);
            m->erase(it);
            a->Release();
        }
    }
}

void SoundManager::Update() {
    // One step per frame even if a scene briefly holds two managers: the current one steps.
    if (&Instance() != this) return;
    Step(engine::Time::UnscaledDeltaTime());
}

// A spare manager destroyed while another is current leaves the audios registered.
void SoundManager::OnDestroy() {
    // Sources on this object go with it; the audios that played on them are over.
    if (instance->Get() == this || !instance.get()) ReleaseAll();
}

FACEFALL_COMPONENT(SoundManager) {}

} // namespace KWGameUtil

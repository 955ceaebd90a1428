/*
 * Lends audio sources and takes them back through two idle lists, one for 2D and one for 3D. Get
 * reuses the latest return or makes a new source; Dispose resets a source, disables it and appends
 * it with the time; Update destroys what has idled too long. Appending and reusing at the back
 * while expiring from the front keeps each list ordered by return time, which Expire relies on.
 */
#include "framework/sound/AudioSourcePool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/sound/SoundManager.h"

namespace KWGameUtil {
namespace {

float Now() { return float(engine::Time::RealtimeSinceStartup()); }

/// Alive and not waiting for its destruction (of itself or its object) at the end of this frame.
bool Usable(engine::AudioSource* s) { return s && s->IsAlive() && !s->IsDestroyQueued(); }

} // namespace

engine::AudioSource* AudioSourcePool::Get(std::optional<engine::Vec3> worldPos) {
    return worldPos ? Get3D(*worldPos) : Get2D();
}

// Null means the list ran out of usable entries, and the caller then makes a new source.
engine::AudioSource* AudioSourcePool::TakeLast(std::vector<Item>& items) {
    // Sources someone else destroyed are passed over, not handed out.
    while (!items.empty()) {
        engine::AudioSource* s = items.back().audioSource.Get();
        items.pop_back();
        if (Usable(s)) return s;
    }
    return nullptr;
}

engine::AudioSource* AudioSourcePool::Get2D() {
    engine::AudioSource* s = TakeLast(mItems);
    if (!s) return SoundManager::Instance().gameObject().AddComponent<engine::AudioSource>();
    s->SetEnabled(true);
    // The reset leaves play-on-enable on, so the source is paused right after it is enabled.
    s->Pause();
    return s;
}

engine::AudioSource* AudioSourcePool::Get3D(engine::Vec3 worldPos) {
    engine::AudioSource* s = TakeLast(m3DItems);
    if (!s) {
        engine::GameObject* obj = engine::GameObject::Create("3DSound");
        obj->transform().SetParent(&SoundManager::Instance().transform(), true);
        obj->transform().SetPosition(worldPos);
        s = obj->AddComponent<engine::AudioSource>();
        s->spatialBlend = 1;
        return s;
    }
    s->gameObject().SetActive(true);
    // Moved before it is enabled, so the source never becomes active at its previous position.
    s->transform().SetPosition(worldPos);
    s->SetEnabled(true);
    // The reset set this to 0; without this line a reused 3D source would play as 2D.
    s->spatialBlend = 1;
    s->Pause();
    return s;
}

void AudioSourcePool::Dispose(const engine::Ref<engine::AudioSource>& ref, bool is3D) {
    engine::AudioSource* audioSource = ref.Get();
    if (!Usable(audioSource)) return;
    if (is3D)
        Dispose3D(audioSource);
    else
        Dispose2D(audioSource);
}

void AudioSourcePool::ResetAudioSource(engine::AudioSource* s) {
    if (!s || !s->IsAlive()) return;
    s->Stop();
    s->clip = nullptr;
    s->outputAudioMixerGroup = nullptr;
    s->mute = false;
    s->bypassEffects = false;
    s->bypassListenerEffects = false;
    s->bypassReverbZones = false;
    s->playOnAwake = true;
    s->loop = false;
    s->priority = 128;
    s->volume = 1;
    s->pitch = 1;
    s->panStereo = 0;
    s->spatialBlend = 0;
    s->reverbZoneMix = 1;
    s->dopplerLevel = 1;
    s->spread = 0;
    s->rolloffMode = engine::AudioRolloffMode::Logarithmic;
    s->minDistance = 1;
    s->maxDistance = 500;
}

void AudioSourcePool::Dispose2D(engine::AudioSource* s) {
    if (!Usable(s)) return;
    ResetAudioSource(s);
    s->SetEnabled(false);
    // The list is not searched for duplicates, so a source must come back only once per Get, or
    // two audios could be given the same one. Audio::Release ensures this with its holdsSource_
    // flag.
    mItems->emplace_back(s, Now());
}

void AudioSourcePool::Dispose3D(engine::AudioSource* s) {
    if (!Usable(s)) return;
    ResetAudioSource(s);
    s->SetEnabled(false);
    s->gameObject().SetActive(false);
    m3DItems->emplace_back(s, Now());
}

void AudioSourcePool::Update() {
    Update2D();
    Update3D();
}

void AudioSourcePool::Update2D() { Expire(mItems, false); }
void AudioSourcePool::Update3D() { Expire(m3DItems, true); }

// Finds how many entries at the front have expired, destroys those sources and drops the entries.
// With idle times of 40, 31 and 25 s, the scan from the back passes 25, stops at 31 and sets the
// count to 2, so the last entry stays.
void AudioSourcePool::Expire(std::vector<Item>& items, bool is3D) {
    if (items.empty()) return;
    const float now = Now();
    mToDeleteCount = 0;
    // Items are in order of return, so the newest expired one ends the expired run.
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        if (now - items[i].Time >= DELETE_TIME) {
            mToDeleteCount = i + 1;
            break;
        }
    }
    if (mToDeleteCount <= 0) return;
    for (int i = 0; i < mToDeleteCount; ++i) {
        engine::AudioSource* s = items[i].audioSource.Get();
        // A source already destroyed elsewhere needs no second destruction, but its entry is still
        // erased below.
        if (!Usable(s)) continue;
        // A 3D source goes with the object made for it; a 2D one sits on the manager's object, so
        // only the component may go.
        if (is3D)
            engine::Destroy(&s->gameObject());
        else
            engine::Destroy(s);
    }
    items.erase(items.begin(), items.begin() + mToDeleteCount);
    mToDeleteCount = 0;
}

} // namespace KWGameUtil

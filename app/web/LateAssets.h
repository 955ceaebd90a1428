#pragma once
// The asset files the page fetches after the first frame (the sounds: web/web_assets.py packs
// them apart, web/late-assets.js writes them into the asset folder). Until they are there,
// the resources store hands out stand-ins for them (engine::Resources::ExpectFiles): music
// started early plays once its file is in, cues played early are not heard.

namespace engine {
class Engine;
}

/// Tells the resources store which files are on their way, from the index the first data
/// package carries (LATE_ASSETS_INDEX); says once and expects nothing when it cannot be read.
void ExpectLateAssets();

/// The page has written every late file: the stand-ins are filled in and the sounds decoded
/// ahead as after the first frame (PreloadForPlay).
void LateAssetsArrived(engine::Engine& engine);

/// Where the index lies in the page's file system, outside the asset folder.
inline constexpr const char* LATE_ASSETS_INDEX = "/web/late-assets.json";

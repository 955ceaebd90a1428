/*
 * Gathers the layers of a frame, sorts them and hands them to the renderer. DrawFrame asks the
 * layer sources first and the world drawables second, and a stable sort keeps that order among
 * equal keys. World drawables are kept sorted by their owners' place in the hierarchy, which is
 * worked out again when one was added or the scene's structure version changed. OnRender, hooked
 * to the Render phase, writes a requested screenshot before it draws the window's frame.
 */
#include "engine/render/RenderModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/CameraView.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <numeric>

namespace engine {

FACEFALL_ENGINE_MODULE(RenderModule);

namespace {

/// Where a component stands in hierarchy order (the order of a depth-first walk from the
/// scene's roots, each object's components before its children): its object's place among
/// its siblings at every level from the root down, then its place among its components.
struct HierarchyPlace {
    std::vector<int> path;
    int component = 0;
    bool operator<(const HierarchyPlace& o) const {
        // A parent's path is the beginning of its children's, so it sorts before them: [0, 2],
        // then [0, 2, 1], then [1].
        if (path != o.path) return std::lexicographical_compare(path.begin(), path.end(), o.path.begin(), o.path.end());
        return component < o.component;
    }
};

HierarchyPlace PlaceOf(const Component& c) {
    HierarchyPlace place;
    const GameObject& o = c.gameObject();
    // The walk goes from the object up to its root, so the path comes out backwards and is
    // reversed below.
    for (const Transform* t = &o.transform(); t; t = t->parent()) place.path.push_back(t->GetSiblingIndex());
    std::reverse(place.path.begin(), place.path.end());
    const auto& components = o.components();
    place.component = int(std::find_if(components.begin(), components.end(),
                                       [&](const std::unique_ptr<Component>& p) { return p.get() == &c; }) -
                          components.begin());
    return place;
}

} // namespace

RenderModule::RenderModule(Engine& engine) : engine_(engine) {
    // The hooks hold this, so the module must stay at its address for as long as the engine may
    // run them.
    hook_ = engine.AddHook(Phase::Render, [this] { OnRender(); });
    // The scene goes without its components' OnDisable: nothing of it is drawn after.
    engine.AddHook(Phase::Shutdown, [this] { world_.clear(); });
}

RenderModule::~RenderModule() = default; // the engine drops its hooks itself

void RenderModule::SetRenderer(Renderer* renderer, bool drawEveryFrame) {
    renderer_ = renderer;
    drawEveryFrame_ = drawEveryFrame;
}

void RenderModule::AddLayerSource(std::function<void(std::vector<DrawLayer>&)> source) {
    sources_.push_back(std::move(source));
}

void RenderModule::AddWorldDrawable(IWorldDrawable& drawable, const Component& owner) {
    // Taking out an earlier entry first keeps one per drawable; adding it again replaces its
    // owner.
    RemoveWorldDrawable(drawable);
    world_.push_back({&drawable, &owner});
    // An empty stamp differs from every version, so the next frame sorts again.
    worldOrderedAt_.reset();
}

void RenderModule::RemoveWorldDrawable(const IWorldDrawable& drawable) {
    // Taking an entry out leaves the others in order, so the stamp stays valid.
    std::erase_if(world_, [&](const WorldDrawable& w) { return w.drawable == &drawable; });
}

void RenderModule::AddWorldLayers() {
    worldLayersDrawn_ = 0;
    if (world_.empty()) return;
    // Hierarchy order changes only with the scene's structure.
    const unsigned long long version = engine_.scene().structureVersion();
    if (worldOrderedAt_ != version) {
        std::vector<HierarchyPlace> places;
        places.reserve(world_.size());
        // Places are worked out once per drawable, as the walk to the root would otherwise be
        // repeated in every comparison. Sorting indices keeps places and world_ in step.
        for (const WorldDrawable& w : world_) places.push_back(PlaceOf(*w.owner));
        std::vector<size_t> order(world_.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return places[a] < places[b]; });
        std::vector<WorldDrawable> sorted;
        sorted.reserve(world_.size());
        for (size_t i : order) sorted.push_back(world_[i]);
        world_.swap(sorted);
        worldOrderedAt_ = version;
    }
    const Affine2 view = MainCameraView().WorldToScreen();
    for (const WorldDrawable& w : world_) {
        DrawLayer layer;
        // The call fills in the layer's depth and order; overlay keeps its default of false, so it
        // sorts among the world layers.
        if (!w.drawable->WorldLayer(layer.depth, layer.order)) continue;
        layer.drawable = w.drawable;
        layer.worldToScreen = view;
        layers_.push_back(layer);
        ++worldLayersDrawn_;
    }
}

bool RenderModule::DrawFrame() {
    if (!renderer_) return false;
    layers_.clear();
    for (auto& source : sources_) source(layers_);
    AddWorldLayers();
    std::stable_sort(layers_.begin(), layers_.end(), [](const DrawLayer& a, const DrawLayer& b) {
        // World layers at depth 5 and 2 and an overlay come out as 5, 2, overlay. An overlay's
        // depth is ignored, and order decides between equal depths.
        if (a.overlay != b.overlay) return !a.overlay;
        if (!a.overlay && a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });
    renderer_->BeginFrame(clearColor);
    for (DrawLayer& layer : layers_) {
        DrawContext ctx{*renderer_, layer.worldToScreen, 1};
        if (layer.drawable) layer.drawable->DrawAsLayer(ctx);
    }
    renderer_->EndFrame();
    // Emptied at once so that no pointer to a drawable outlives the frame; the vector keeps its
    // memory for the next one.
    layers_.clear();
    return true;
}

bool RenderModule::SaveScreenshot(const std::string& file) {
    if (!renderer_) {
        Log::Error("render: no renderer for the screenshot " + file);
        return false;
    }
    // Capturing must begin before DrawFrame, because BeginFrame picks the output size by it.
    // EndCapture runs even when drawing or saving failed.
    renderer_->BeginCapture();
    const bool ok = DrawFrame() && renderer_->SavePng(file);
    renderer_->EndCapture();
    return ok;
}

void RenderModule::RequestScreenshot(std::string file) {
    // A second request before the next render replaces the first, and an empty name counts as no
    // request.
    pendingScreenshot_ = std::move(file);
    screenshotWritten_ = false;
}

void RenderModule::OnRender() {
    if (!renderer_) return;
    if (!pendingScreenshot_.empty()) {
        screenshotWritten_ = SaveScreenshot(pendingScreenshot_);
        // Cleared after a failure too, so a file that cannot be written is not tried again every
        // frame.
        pendingScreenshot_.clear();
    }
    if (!drawEveryFrame_) return;
    // A window records every frame, but draws and presents only one that changed.
    DrawFrame();
    renderer_->Present();
}

RenderModule& Rendering() { return Engine::Current()->GetModule<RenderModule>(); }

} // namespace engine

#include "engine/render/RenderModule.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

RenderModule::RenderModule(Engine& engine) {
    hook_ = engine.AddHook(Phase::Render, [this] { OnRender(); });
}

RenderModule::~RenderModule() = default; // the engine drops its hooks itself

void RenderModule::SetRenderer(Renderer* renderer, bool drawEveryFrame) {
    renderer_ = renderer;
    drawEveryFrame_ = drawEveryFrame;
}

void RenderModule::AddLayerSource(std::function<void(std::vector<DrawLayer>&)> source) {
    sources_.push_back(std::move(source));
}

bool RenderModule::DrawFrame() {
    if (!renderer_) return false;
    layers_.clear();
    for (auto& source : sources_) source(layers_);
    std::stable_sort(layers_.begin(), layers_.end(), [](const DrawLayer& a, const DrawLayer& b) {
        if (a.overlay != b.overlay) return !a.overlay;
        if (!a.overlay && a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });
    renderer_->BeginFrame(clearColor);
    for (DrawLayer& layer : layers_) {
        DrawContext ctx{*renderer_, layer.worldToScreen, 1};
        if (layer.draw) layer.draw(ctx);
    }
    renderer_->EndFrame();
    layers_.clear();
    return true;
}

bool RenderModule::SaveScreenshot(const std::string& file) {
    if (!renderer_) {
        Log::Error("render: no renderer for the screenshot " + file);
        return false;
    }
    renderer_->BeginCapture();
    const bool ok = DrawFrame() && renderer_->SavePng(file);
    renderer_->EndCapture();
    return ok;
}

void RenderModule::RequestScreenshot(std::string file) {
    pendingScreenshot_ = std::move(file);
    screenshotWritten_ = false;
}

void RenderModule::OnRender() {
    if (!renderer_) return;
    if (!pendingScreenshot_.empty()) {
        screenshotWritten_ = SaveScreenshot(pendingScreenshot_);
        pendingScreenshot_.clear();
    }
    if (!drawEveryFrame_) return;
    // A window records every frame, but draws and presents only one that changed.
    DrawFrame();
    renderer_->Present();
}

RenderModule& Rendering() { return Engine::Current()->GetModule<RenderModule>(); }

} // namespace engine

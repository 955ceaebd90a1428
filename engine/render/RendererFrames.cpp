// Sending a recorded frame: in a window only the rectangles where it changed are drawn again,
// into the picture the window keeps, or the whole frame straight into the window, over a base
// picture of the draws that stayed the same for a while where there is one.

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <string>
#include <utility>

namespace engine {

namespace {
/// Sent frames the draws at the start of a window's frame must stay the same before they are
/// drawn once into a base picture that later frames copy.
constexpr int BASE_STABLE_FRAMES = 30;
/// A frame with a base picture goes straight to the window while the draws after the base
/// cover less than this many times the changed rectangles' pixels: copying a pixel costs
/// llvmpipe about half what drawing a picture's pixel does, so the rectangles' copies from
/// the base and the kept picture's copy to the window would cost more.
constexpr double BASE_DIRECT_SHARE = 1.5;
} // namespace

bool Renderer::KeepOutputPicture(int outW, int outH) {
    int w = 0, h = 0;
    if (output_ && SDL_QueryTexture(output_.get(), nullptr, nullptr, &w, &h) == 0 && w == outW && h == outH)
        return true;
    output_.Reset();
    if (outputFailed_ || outW < 1 || outH < 1) return false;
    output_ = Texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, outW, outH));
    if (!output_) {
        Log::Warning(std::string("render: no picture to keep the window's frame in (") + SDL_GetError() +
                     "); every frame is drawn whole");
        outputFailed_ = true;
        return false;
    }
    SDL_SetTextureBlendMode(output_.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(output_.get(), SDL_ScaleModeNearest);
    outputStale_ = true; // a new picture holds nothing yet
    return true;
}

void Renderer::DrawBatches(const RecordedFrame& f, const SDL_Rect* clip, int fromIndex, int toIndex) {
    SDL_RenderSetClipRect(renderer_, clip);
    for (size_t i = 0; i < f.batches.size(); ++i) {
        const RecordedFrame::Batch& b = f.batches[i];
        const int first = std::max(b.firstIndex, fromIndex), end = std::min(b.firstIndex + b.indexCount, toIndex);
        if (end <= first) continue;
        if (b.soft) {
            size_t run = i + 1;
            while (run < f.batches.size() && f.batches[run].soft && f.batches[run].firstIndex < toIndex) ++run;
            if (soft_.Draw(renderer_, f, clip, i, run, fromIndex, toIndex, drawCalls_)) {
                i = run - 1;
                continue;
            }
        }
        if (b.texture) {
            SDL_SetTextureBlendMode(b.texture, b.blend);
            UseScaleMode(renderer_, b);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, b.blend);
        }
        SDL_RenderGeometry(renderer_, b.texture, f.vertices.data(), int(f.vertices.size()), f.indices.data() + first,
                           end - first);
        ++drawCalls_;
    }
}

void Renderer::DrawBand(const RecordedFrame& f, const SDL_Rect& clip) {
    static constexpr int QUAD[6] = {0, 1, 2, 0, 2, 3};
    SDL_Rect bands[4];
    const int n = f.Bands(bands);
    for (int i = 0; i < n; ++i) {
        SDL_Rect r;
        if (!SDL_IntersectRect(&bands[i], &clip, &r)) continue;
        SDL_RenderSetClipRect(renderer_, &r);
        if (f.band.texture) {
            // Enlarged, so filtered, whatever the frame's draws of the same texture use.
            UseScaleMode(renderer_, {f.band.texture, f.band.textureId, SDL_BLENDMODE_NONE, 0, 0});
            SDL_SetTextureBlendMode(f.band.texture, SDL_BLENDMODE_NONE);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        }
        SDL_RenderGeometry(renderer_, f.band.texture, f.band.vertices, 4, QUAD, 6);
        ++drawCalls_;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer::FillWhole(const RecordedFrame& f, bool bars, int toIndex) {
    if (bars && f.band.on) {
        // The band fills the bars and the first draw the box: nothing is cleared.
        DrawBand(f, {0, 0, f.outW, f.outH});
    } else if (!f.covered) {
        // The bars are black; the framebuffer's own clear colour fills its box.
        const SDL_Color c = bars ? SDL_Color{0, 0, 0, 255} : f.clear;
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderClear(renderer_);
        if (bars && (f.clear.r || f.clear.g || f.clear.b)) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, f.clear.r, f.clear.g, f.clear.b, f.clear.a);
            SDL_RenderFillRect(renderer_, &f.box);
        }
    }
    DrawBatches(f, bars ? &f.box : nullptr, 0, toIndex);
}

void Renderer::Send(const RecordedFrame& f, const FrameDamage& damage, SDL_Texture* target) {
    if (window_) SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const bool bars = f.box.x > 0 || f.box.y > 0 || f.box.w < f.outW || f.box.h < f.outH;
    const int all = int(f.indices.size());
    // With a base picture its draws are copied, not drawn again.
    const int from = baseDraws_ > 0 ? f.draws[size_t(baseDraws_)].firstIndex : 0;
    drawCalls_ = 0;
    if (damage.full) {
        if (baseDraws_ > 0) {
            SDL_RenderCopy(renderer_, base_.get(), nullptr, nullptr);
            ++drawCalls_;
            DrawBatches(f, bars ? &f.box : nullptr, from, all);
        } else {
            FillWhole(f, bars, all);
        }
    } else {
        // Each changed rectangle is drawn again from scratch, every draw clipped to it.
        for (const SDL_Rect& r : damage.rects) {
            SDL_Rect inside = r;
            if (bars && !SDL_IntersectRect(&r, &f.box, &inside)) inside = {0, 0, 0, 0};
            SDL_RenderSetClipRect(renderer_, nullptr); // the last rectangle's clip is still set
            if (baseDraws_ > 0) {
                SDL_RenderCopy(renderer_, base_.get(), &r, &r);
                ++drawCalls_;
            } else if (bars && f.band.on) {
                DrawBand(f, r); // inside the box the first draw covers it
            } else if (!f.covered) {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                if (bars) {
                    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
                    SDL_RenderFillRect(renderer_, &r);
                }
                SDL_SetRenderDrawColor(renderer_, f.clear.r, f.clear.g, f.clear.b, f.clear.a);
                if (inside.w > 0 && inside.h > 0) SDL_RenderFillRect(renderer_, &inside);
            }
            if (inside.w > 0 && inside.h > 0) DrawBatches(f, &inside, from, all);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

namespace {
/// Output pixels the bounds of draws [from, to) of a recording cover, overlaps counted.
double BoundsPixels(const RecordedFrame& f, size_t from, size_t to) {
    double area = 0;
    for (size_t i = from; i < to && i < f.draws.size(); ++i) {
        const RecordedFrame::Draw& d = f.draws[i];
        area += double(std::clamp(d.x1, 0.f, float(f.outW)) - std::clamp(d.x0, 0.f, float(f.outW))) *
                double(std::clamp(d.y1, 0.f, float(f.outH)) - std::clamp(d.y0, 0.f, float(f.outH)));
    }
    return area;
}
} // namespace

double Renderer::PixelsAfterBase() const { return BoundsPixels(frame_, size_t(baseDraws_), frame_.draws.size()); }

void Renderer::KeepBase(int same) {
    const RecordedFrame& f = frame_;
    // Still the base's draws at the start of this frame: it stays.
    if (baseDraws_ > 0) {
        if (int(f.draws.size()) > baseDraws_ && SamePrefix(baseFrame_, f) >= baseDraws_) return;
        baseDraws_ = 0;
    }
    if (same >= stableDraws_ && stableDraws_ > 0) {
        ++stableFrames_;
    } else {
        stableDraws_ = same;
        stableFrames_ = 0;
    }
    if (stableFrames_ < BASE_STABLE_FRAMES || stableDraws_ >= int(f.draws.size()) || baseFailed_) return;
    // Worth a picture only when its draws fill more than the output once over.
    if (BoundsPixels(f, 0, size_t(stableDraws_)) < double(f.outW) * double(f.outH)) return;
    int w = 0, h = 0;
    if (!base_ || SDL_QueryTexture(base_.get(), nullptr, nullptr, &w, &h) != 0 || w != f.outW || h != f.outH) {
        base_ = Texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, f.outW, f.outH));
        if (!base_) {
            Log::Warning(std::string("render: no base picture for the window (") + SDL_GetError() +
                         "); still parts are drawn every frame");
            baseFailed_ = true;
            return;
        }
        SDL_SetTextureBlendMode(base_.get(), SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(base_.get(), SDL_ScaleModeNearest);
    }
    SDL_SetRenderTarget(renderer_, base_.get());
    const bool bars = f.box.x > 0 || f.box.y > 0 || f.box.w < f.outW || f.box.h < f.outH;
    FillWhole(f, bars, f.draws[size_t(stableDraws_)].firstIndex);
    SDL_RenderSetClipRect(renderer_, nullptr);
    baseDraws_ = stableDraws_;
    baseFrame_ = f;
    baseFrame_.draws.resize(size_t(baseDraws_));
}

bool Renderer::EndFrame() {
    pictures_.LetGoOfPixels(); // the frame's textures and facts are made: drawing it reads no pixels
    if (nearestSampling_) JoinSmallNearestBatches(frame_);
    FrameDamage damage;
    if (invalid_)
        damage.full = true;
    else
        damage = FindDamage(sent_, frame_);
    if (damage.none()) return false;
    SDL_Texture* target = capture_.get(); // headless: the surface; a screenshot: its picture
    if (window_ && !capture_) {
        target = WindowTarget(damage);
    } else {
        damage.full = true;
        baseDraws_ = 0;
    }
    Send(frame_, damage, target);
    presentFromOutput_ = window_ && !capture_ && target;
    invalid_ = false;
    sentThisFrame_ = true;
    ++framesSent_;
    std::swap(frame_, sent_);
    return true;
}

SDL_Texture* Renderer::WindowTarget(FrameDamage& damage) {
    KeepBase(SamePrefix(sent_, frame_));
    // A whole frame goes straight to the window: copying a kept picture costs a software
    // rasteriser as much as drawing most frames. So does a frame with a base picture when
    // little follows the base: its copy and those draws cost less than the changed rectangles
    // and the kept picture's copy. Otherwise the changed rectangles are drawn into the kept
    // picture, which is first filled whole when it missed frames.
    bool rectangles = !damage.full;
    if (rectangles && baseDraws_ > 0) {
        double changed = 0;
        for (const SDL_Rect& r : damage.rects) changed += double(r.w) * double(r.h);
        rectangles = PixelsAfterBase() > BASE_DIRECT_SHARE * changed;
    }
    SDL_Texture* target = nullptr;
    if (rectangles && KeepOutputPicture(frame_.outW, frame_.outH)) {
        target = output_.get();
        if (outputStale_) damage.full = true;
    }
    if (!target) damage.full = true;
    outputStale_ = !target;
    return target;
}

void Renderer::Present() {
    if (!window_ || capture_ || !sentThisFrame_) return;
    if (presentFromOutput_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, output_.get(), nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
    sentThisFrame_ = false;
}

} // namespace engine

#pragma once
// Ogg Vorbis decoding for AudioClip: stb_vorbis (Debian's libstb-dev), compiled into the
// engine, the one decoder of the desktop and the browser. The decoder reads a whole file held
// in memory, on from where it is or from a frame it is sent to, into 16-bit samples at the
// file's own rate. Its memory is one arena of at most ARENA_BYTES, so a file whose headers
// ask for more is refused instead of allocating what they claim.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct stb_vorbis;

namespace engine {

class OggVorbisDecoder {
public:
    /// The decoder's memory: the headers' tables and a packet's work space (a music file
    /// needs about a tenth of it).
    static constexpr size_t ARENA_BYTES = 2u << 20;

    /// Whether `bytes` start like an Ogg file.
    static bool LooksLikeOgg(std::span<const unsigned char> bytes);
    /// Opens the Vorbis stream in `bytes`, which must outlive the decoder; nullptr with the
    /// reason in `error` when it is none, or not mono or stereo.
    static std::unique_ptr<OggVorbisDecoder> Open(std::span<const unsigned char> bytes, std::string* error);
    ~OggVorbisDecoder();
    OggVorbisDecoder(const OggVorbisDecoder&) = delete;
    OggVorbisDecoder& operator=(const OggVorbisDecoder&) = delete;

    int channels() const { return channels_; }
    /// Sample frames per second.
    int rate() const { return rate_; }
    /// Length in sample frames, as the last page of the file gives it.
    size_t frames() const { return frames_; }
    /// The file ends without the stream's last page: it was cut short, and frames() counts
    /// what is there.
    bool cutShort() const { return cutShort_; }
    /// The frame the next Read starts at.
    size_t position() const { return position_; }

    /// Decodes up to `count` frames from position() on into `out` (interleaved); fewer only
    /// where the stream ends or is damaged.
    size_t Read(int16_t* out, size_t count);
    /// Makes `frame` (< frames()) the next one Read gives; false when the stream cannot be
    /// sought there (damaged).
    bool Seek(size_t frame);

private:
    OggVorbisDecoder() = default;
    stb_vorbis* vorbis_ = nullptr;
    std::vector<char> arena_;
    int channels_ = 0;
    int rate_ = 0;
    size_t frames_ = 0;
    size_t position_ = 0;
    bool cutShort_ = false;
};

} // namespace engine
